#pragma once

#include <giomm/dbusproxy.h>
#include <giomm/settings.h>
#include <glibmm/variant.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/kit/ColorSchemeSource.hpp"

namespace velmora::kit {

// The value of the Settings portal's "org.freedesktop.appearance" "color-scheme": 1 asks for dark,
// 0 (no preference) and 2 (light) do not.
bool portalPrefersDark(std::uint32_t colorScheme);
// The value of GNOME's "color-scheme" key: "prefer-dark" asks for dark.
bool gnomePrefersDark(std::string_view colorScheme);
// The colour scheme inside a portal answer, however deeply the variant wraps it.
std::optional<std::uint32_t> portalColorScheme(const Glib::VariantBase& value);

// The desktop's colour scheme, followed live: through the desktop Settings portal when the session has
// one, else through GNOME's interface settings when their schema is installed, else light. The portal
// is asked asynchronously, so making this never holds up the launch; until it answers, the GNOME
// setting (or light) stands.
class DesktopColorScheme : public ColorSchemeSource {
 public:
  DesktopColorScheme();
  ~DesktopColorScheme() override;
  DesktopColorScheme(const DesktopColorScheme&) = delete;
  DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

  bool prefersDark() const override { return prefersDark_; }
  sigc::signal<void()>& signalChanged() override { return changed_; }

 private:
  void set(bool prefersDark);
  void portalReady(const Glib::RefPtr<Gio::AsyncResult>& result);

  bool prefersDark_ = false;
  bool portalAnswered_ = false;
  sigc::signal<void()> changed_;
  Glib::RefPtr<Gio::Settings> gnome_;
  Glib::RefPtr<Gio::DBus::Proxy> portal_;
  Glib::RefPtr<Gio::Cancellable> cancellable_;
  sigc::connection gnomeChanged_;
  sigc::connection portalSignal_;
};

}  // namespace velmora::kit

#pragma once

#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/base/Observable.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/kit/Appearance.hpp"
#include "shell/kit/ColorSchemeSource.hpp"

namespace velmora::kit {

// The application's appearance: light, dark, or the desktop's (followed live). Applying it asks the
// display's GTK settings for the dark or light variant, which every kit widget reads when it draws and
// watches to redraw, so all tokens switch at once; it also defines every token for style sheets as
// @velmora_<name> (hyphens as underscores) in the current appearance, with a class .velmora-<name> that
// colours text with it.
class ApplicationAppearance {
 public:
  ApplicationAppearance(Glib::RefPtr<Gtk::Settings> settings, ColorSchemeSource& desktop);
  ApplicationAppearance(const ApplicationAppearance&) = delete;
  ApplicationAppearance& operator=(const ApplicationAppearance&) = delete;
  ~ApplicationAppearance();

  // The user's choice: an appearance, or none to follow the desktop.
  void choose(std::optional<Appearance> chosen);
  // Follows a setting: reads the choice while observing it, and chooses again after each change.
  void follow(std::function<std::optional<Appearance>()> readChoice);
  std::optional<Appearance> chosen() const { return chosen_; }
  Appearance effective() const;
  // The appearance applied last. Read while observing, it follows every change, the desktop's too, so
  // that what is drawn outside the kit (a page's background) can follow the tokens.
  Appearance applied() const { return applied_.get(); }
  // The style sheet that defines the tokens for the current appearance.
  static std::string tokenStyleSheet(Appearance appearance);

 private:
  void apply();

  Glib::RefPtr<Gtk::Settings> settings_;
  ColorSchemeSource& desktop_;
  std::optional<Appearance> chosen_;
  base::Observable<Appearance> applied_{Appearance::light};
  Glib::RefPtr<Gtk::CssProvider> tokens_;
  sigc::connection desktopChanged_;
  std::unique_ptr<base::Tracker> following_;
};

}  // namespace velmora::kit

#include "shell/kit/DesktopColorScheme.hpp"

#include <giomm/settingsschemasource.h>

namespace velmora::kit {
namespace {

constexpr const char* kPortalNamespace = "org.freedesktop.appearance";
constexpr const char* kPortalKey = "color-scheme";

}  // namespace

bool portalPrefersDark(std::uint32_t colorScheme) { return colorScheme == 1; }

bool gnomePrefersDark(std::string_view colorScheme) { return colorScheme == "prefer-dark"; }

std::optional<std::uint32_t> portalColorScheme(const Glib::VariantBase& value) {
  if (!value) return std::nullopt;
  GVariant* raw = const_cast<GVariant*>(value.gobj());
  if (g_variant_is_of_type(raw, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(raw);
  if (g_variant_is_of_type(raw, G_VARIANT_TYPE_VARIANT)) {
    Glib::VariantBase inner(g_variant_get_variant(raw), false);
    return portalColorScheme(inner);
  }
  if (g_variant_is_container(raw) && g_variant_n_children(raw) == 1) {
    Glib::VariantBase inner(g_variant_get_child_value(raw, 0), false);
    return portalColorScheme(inner);
  }
  return std::nullopt;
}

DesktopColorScheme::DesktopColorScheme() : cancellable_(Gio::Cancellable::create()) {
  const auto schemas = Gio::SettingsSchemaSource::get_default();
  const auto schema = schemas ? schemas->lookup("org.gnome.desktop.interface", true) : nullptr;
  if (schema && schema->has_key(kPortalKey)) {
    gnome_ = Gio::Settings::create("org.gnome.desktop.interface");
    prefersDark_ = gnomePrefersDark(gnome_->get_string(kPortalKey).raw());
    gnomeChanged_ = gnome_->signal_changed(kPortalKey).connect([this](const Glib::ustring&) {
      if (!portalAnswered_) set(gnomePrefersDark(gnome_->get_string(kPortalKey).raw()));
    });
  }
  // The answer may come after this object is gone (the cancelled call still answers, a turn later):
  // the callback looks at its own reference to the cancellable before it touches the object.
  Gio::DBus::Proxy::create_for_bus(
      Gio::DBus::BusType::SESSION, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.Settings",
      [this, cancellable = cancellable_](const Glib::RefPtr<Gio::AsyncResult>& result) {
        if (cancellable->is_cancelled()) return;
        portalReady(result);
      },
      cancellable_, Glib::RefPtr<Gio::DBus::InterfaceInfo>(), Gio::DBus::ProxyFlags::DO_NOT_AUTO_START_AT_CONSTRUCTION);
}

DesktopColorScheme::~DesktopColorScheme() {
  cancellable_->cancel();
  // The settings object and the proxy may outlive this one (GIO keeps its own references while a
  // signal or a call is under way): nothing of theirs reaches it any more.
  gnomeChanged_.disconnect();
  portalSignal_.disconnect();
}

void DesktopColorScheme::set(bool prefersDark) {
  if (prefersDark == prefersDark_) return;
  prefersDark_ = prefersDark;
  changed_.emit();
}

void DesktopColorScheme::portalReady(const Glib::RefPtr<Gio::AsyncResult>& result) {
  try {
    portal_ = Gio::DBus::Proxy::create_for_bus_finish(result);
  } catch (const Glib::Error&) {
    return;  // No session bus: the GNOME setting (or light) stands.
  }
  portalSignal_ = portal_->signal_signal().connect(
      [this](const Glib::ustring&, const Glib::ustring& signal, const Glib::VariantContainerBase& parameters) {
        if (signal != "SettingChanged" || parameters.get_n_children() != 3) return;
        Glib::VariantBase space;
        Glib::VariantBase key;
        Glib::VariantBase value;
        parameters.get_child(space, 0);
        parameters.get_child(key, 1);
        parameters.get_child(value, 2);
        const auto text = [](const Glib::VariantBase& v) {
          return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(v).get();
        };
        if (text(space) != kPortalNamespace || text(key) != kPortalKey) return;
        if (const auto scheme = portalColorScheme(value)) {
          portalAnswered_ = true;
          set(portalPrefersDark(*scheme));
        }
      });
  const auto arguments = Glib::VariantContainerBase::create_tuple(
      {Glib::Variant<Glib::ustring>::create(kPortalNamespace), Glib::Variant<Glib::ustring>::create(kPortalKey)});
  portal_->call(
      "Read",
      [this, cancellable = cancellable_](const Glib::RefPtr<Gio::AsyncResult>& reply) {
        if (cancellable->is_cancelled()) return;
        try {
          const auto answer = portal_->call_finish(reply);
          if (const auto scheme = portalColorScheme(answer)) {
            portalAnswered_ = true;
            set(portalPrefersDark(*scheme));
          }
        } catch (const Glib::Error&) {
          // No portal, or one without the appearance namespace: the GNOME setting (or light) stands.
        }
      },
      cancellable_, arguments);
}

}  // namespace velmora::kit

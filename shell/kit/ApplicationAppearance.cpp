/*
 * Keeps the GTK dark preference and a display-wide style sheet in step with the chosen or desktop
 * appearance. A direct choice, a followed setting and a desktop change all end in apply(), which
 * works out the effective appearance afresh.
 */
#include "shell/kit/ApplicationAppearance.hpp"

#include <fmt/format.h>
#include <gtkmm/stylecontext.h>

#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {

ApplicationAppearance::ApplicationAppearance(Glib::RefPtr<Gtk::Settings> settings, ColorSchemeSource& desktop)
    : settings_(std::move(settings)), desktop_(desktop), tokens_(Gtk::CssProvider::create()) {
  if (const auto display = Gdk::Display::get_default()) {
    Gtk::StyleContext::add_provider_for_display(display, tokens_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  desktopChanged_ = desktop_.signalChanged().connect([this] {
    // An explicit choice outranks the desktop, so its changes count only while none is made.
    if (!chosen_) apply();
  });
  apply();
}

ApplicationAppearance::~ApplicationAppearance() {
  // The desktop source is only referenced and may live on, while its handler captures this object.
  desktopChanged_.disconnect();
  if (const auto display = Gdk::Display::get_default()) {
    Gtk::StyleContext::remove_provider_for_display(display, tokens_);
  }
}

void ApplicationAppearance::choose(std::optional<Appearance> chosen) {
  chosen_ = chosen;
  apply();
}

void ApplicationAppearance::follow(std::function<std::optional<Appearance>()> readChoice) {
  following_ = std::make_unique<base::Tracker>([this, read = std::move(readChoice)] {
    const std::optional<Appearance> choice = read();
    // A rerun that reads the same choice does not reload the style sheet.
    if (choice != chosen_) choose(choice);
  });
}

Appearance ApplicationAppearance::effective() const { return effectiveAppearance(chosen_, desktop_.prefersDark()); }

std::string ApplicationAppearance::tokenStyleSheet(Appearance appearance) {
  std::string sheet;
  // Every token is opaque, so the style sheet names only red, green and blue.
  for (const ColorToken token : allColorTokens) {
    // The shift drops the alpha byte: 0x1A2B3CFF gives #1a2b3c, and the padding keeps leading
    // zeros.
    sheet += fmt::format("@define-color {} #{:06x};\n", Tokens::styleSheetName(token),
                         Tokens::value(token, appearance) >> 8);
  }
  for (const ColorToken token : allColorTokens) {
    sheet += fmt::format(".{} {{ color: @{}; }}\n", tokenClass(token), Tokens::styleSheetName(token));
  }
  return sheet;
}

void ApplicationAppearance::apply() {
  const Appearance appearance = effective();
  tokens_->load_from_data(tokenStyleSheet(appearance));
  if (settings_) settings_->property_gtk_application_prefer_dark_theme() = appearance == Appearance::dark;
  // Set last, so that observers find the style sheet and the GTK setting already switched.
  applied_.set(appearance);
}

}  // namespace velmora::kit

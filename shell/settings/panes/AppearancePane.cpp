/*
 * Builds the card where the user picks a theme and a corner shape, and writes each pick to the
 * settings. The choice tables in the header work in both directions: their labels fill the
 * controls, a lookup of the stored value finds the starting segment, and a picked segment's index
 * leads back to the value to store. The labels must therefore keep the order of the table.
 */
#include "shell/settings/panes/AppearancePane.hpp"

#include <string>
#include <vector>

#include "shell/settings/Settings.hpp"
#include "shell/settings/views/PaneGeometry.hpp"
#include "shell/settings/views/SettingsCard.hpp"
#include "shell/settings/views/SettingsRow.hpp"

namespace velmora::settings {

namespace {

// Gives the position of a stored value in a choice table, so Theme::light gives 1 in themeChoices.
// A value the table lacks gives 0, which starts the control on the first choice without writing
// the setting.
template <class Choices, class Value>
int indexOf(const Choices& choices, const Value& value) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].value == value) return static_cast<int>(i);
  return 0;
}

template <class Choices>
std::vector<std::string> labels(const Choices& choices) {
  std::vector<std::string> out;
  for (const auto& choice : choices) out.emplace_back(choice.label);
  return out;
}

}  // namespace

AppearancePane::AppearancePane(Settings& settings, kit::Shape shape)
    : settings_(settings),
      theme_(Gtk::make_managed<kit::SegmentedChoice>(
          "Theme", labels(themeChoices), indexOf(themeChoices, settings.theme.peek()), shape, "settings.theme")),
      shape_(Gtk::make_managed<kit::SegmentedChoice>(
          "Shape", labels(shapeChoices), indexOf(shapeChoices, settings.shape.peek()), shape, "settings.shape")) {
  theme_->onChange = [this](int index) {
    if (index >= 0 && index < static_cast<int>(themeChoices.size())) settings_.theme.set(themeChoices[index].value);
  };
  shape_->onChange = [this](int index) {
    if (index >= 0 && index < static_cast<int>(shapeChoices.size())) settings_.shape.set(shapeChoices[index].value);
  };
  auto* themeRow =
      Gtk::make_managed<SettingsRow>("Theme", "Light, dark, or the same as the system.", *theme_, pane::rowWidth, 0);
  auto* shapeRow = Gtk::make_managed<SettingsRow>(
      "Shape", "Rounded follows the system. Flat squares every corner and removes shadows.", *shape_, pane::rowWidth,
      0);
  auto* card = Gtk::make_managed<SettingsCard>(std::vector<Gtk::Widget*>{themeRow, shapeRow}, shape, pane::cardWidth);
  view_ = std::make_unique<PaneView>(std::vector<Gtk::Widget*>{&PaneView::group("Appearance", *card)});
}

}  // namespace velmora::settings

#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "shell/kit/SegmentedChoice.hpp"
#include "shell/settings/SettingsReading.hpp"
#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/settings/views/PaneView.hpp"

namespace velmora::settings {

class Settings;

// The Appearance pane: the theme (the system's, light or dark) and the corner shape of the
// browser's own views. Each pick writes its setting; the application and every window follow it.
class AppearancePane final : public SettingsPane {
 public:
  struct ThemeChoice {
    Theme value;
    std::string_view label;
  };
  struct ShapeChoice {
    kit::Shape value;
    std::string_view label;
  };
  static constexpr std::array<ThemeChoice, 3> themeChoices{
      {{Theme::system, "Match system"}, {Theme::light, "Light"}, {Theme::dark, "Dark"}}};
  static constexpr std::array<ShapeChoice, 2> shapeChoices{
      {{kit::Shape::rounded, "Rounded"}, {kit::Shape::flat, "Flat"}}};

  AppearancePane(Settings& settings, kit::Shape shape);

  Gtk::Widget& view() override { return *view_; }
  kit::SegmentedChoice& themeControl() { return *theme_; }
  kit::SegmentedChoice& shapeControl() { return *shape_; }

 private:
  Settings& settings_;
  kit::SegmentedChoice* theme_;
  kit::SegmentedChoice* shape_;
  std::unique_ptr<PaneView> view_;
};

}  // namespace velmora::settings

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {

// The icon theme's symbolic icon for a symbol name the shell uses ("xmark", "chevron.left", …); any
// other name is taken as an icon name of the theme as it stands.
std::string symbolIconName(std::string_view symbol);

// A button that shows one symbolic icon and no title. With `fillsOnHover` it shows the `ground` fill
// while hovered and, when outlined, a 1-point `border` outline. Its size is set by its owner. Its
// tooltip is its accessible label, with the key that does the same when the owner names one.
class IconButton : private KitClassInit, public KitControl {
 public:
  struct Options {
    Shape shape = Shape::rounded;
    double iconSize = 16;
    bool isOutlined = false;
    bool fillsOnHover = false;
    std::string identifier;
  };

  IconButton(std::string_view symbol, std::string_view description, ColorToken tint, Options options);

  std::function<void()> onPress = [] {};

  // Changes symbol, tint and accessible label together, only when the symbol name differs.
  void setSymbol(std::string_view symbol, std::string_view description, ColorToken tint);
  // The key shown in the tooltip after the label (GTK's accelerator label, "Ctrl+R"); none: no key.
  void setKey(std::optional<std::string> key);
  // The platform's enabled state; a disabled button is drawn at alpha 0.4 without its fill.
  void setEnabled(bool enabled);
  // The fill is worked out at each drawing from the hover and enabled states; this redraws it.
  void updateFill();
  void performClick();

  const std::string& symbol() const { return symbol_; }
  ColorToken tint() const { return tint_; }
  const std::string& accessibleLabel() const { return accessibleLabel_; }
  // Whether the icon theme had an icon for the current symbol.
  bool hasImage() const { return hasImage_; }
  const Options& options() const { return options_; }
  ControlColors colors() const;
  double cornerRadius() const override;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onActivate() override { performClick(); }

 private:
  void showTooltip();

  Options options_;
  std::string symbol_;
  std::string accessibleLabel_;
  std::optional<std::string> key_;
  ColorToken tint_ = ColorToken::ink;
  bool hasImage_ = false;
};

}  // namespace velmora::kit

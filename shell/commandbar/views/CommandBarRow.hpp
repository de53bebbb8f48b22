#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/commandbar/Row.hpp"
#include "shell/commandbar/Symbol.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/sidebar/TabTileView.hpp"

namespace velmora::commandbar {

// The view of one result row: a tile or symbol, the title (with "— Other window" for a tab of another
// window), a word or figure, a key hint or the page's address at the right, and "↩" on the selected
// row. Hover and selection colour its background; a click released inside, or an assistive press,
// runs `onChoose`. The panel reuses row views by position, so `show` changes only what differs.
class CommandBarRow : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  explicit CommandBarRow(kit::Shape shape);
  ~CommandBarRow() override;

  std::function<void()> onChoose = [] {};

  void show(const Row& row, bool selected);
  void follow(kit::Shape shape) override;

  bool isSelected() const { return isSelected_; }
  bool isHovered() const { return isHovered_; }
  const std::string& spoken() const { return spoken_; }
  std::optional<Symbol> shownSymbol() const { return shownSymbol_; }
  const Gtk::Label& title() const { return title_; }
  const Gtk::Label& suffix() const { return suffix_; }
  const Gtk::Label& word() const { return word_; }
  const Gtk::Label& keys() const { return keys_; }
  const Gtk::Label& address() const { return address_; }
  const Gtk::Label& returnHint() const { return returnHint_; }
  const sidebar::TabTileView& tile() const { return tile_; }
  const Gtk::Image& symbol() const { return symbol_; }
  const kit::FillView& background() const { return background_; }

  void setHovered(bool hovered);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void updateFill();

  kit::FillView background_;
  sidebar::TabTileView tile_;
  Gtk::Image symbol_;
  Gtk::Label title_;
  Gtk::Label suffix_;
  Gtk::Label word_;
  Gtk::Label keys_;
  Gtk::Label address_;
  Gtk::Label returnHint_;
  std::string spoken_;
  std::optional<Symbol> shownSymbol_;
  bool isSelected_ = false;
  bool isHovered_ = false;
  bool pressedInside_ = false;
};

}  // namespace velmora::commandbar

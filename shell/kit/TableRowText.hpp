#pragma once

#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <optional>
#include <string>

#include "shell/kit/Appearance.hpp"
#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// One line of plain text inside a table's row, cut at the end with an ellipsis when its frame is
// narrower than the text; its frame is 2 points wider than its text on each side, unless it is placed
// at its text's own width as a label without margins is (`Inset::none`). Clicks fall through
// to the row, and assistive technologies do not see it: the row speaks for its texts.
//
// A table shows a page of new rows at every keystroke of a search, so a new text is shaped once, for
// its natural size, and once more only when its frame cuts it. A label shapes a new text several
// times over while it is measured and placed, and that made a search's first page miss its frame.
class TableRowText : private KitClassInit, public Gtk::Widget {
 public:
  // The room on each side of the text inside its frame: a table cell's 2 points, or none.
  enum class Inset { cell, none };

  TableRowText(const TypeStyle& style, int weight, ColorToken color,
               TextLine::Digits digits = TextLine::Digits::proportional, Inset inset = Inset::cell);
  ~TableRowText() override;

  // Shows the text when it differs from the shown one; answers whether it did. A text of the same
  // size as the shown one is only drawn again, in the same frame.
  bool setText(const std::string& text);
  // Shows `first` in the text's colour and `second` after it in `secondColor` as the appearance
  // resolves it, as one text; answers whether anything changed. A figure against its limit.
  bool setTwoToneText(const std::string& first, const std::string& second, ColorToken secondColor,
                      Appearance appearance);
  const std::string& text() const { return text_; }
  // The text's width rounded up (0 for no text) and its line's height rounded up.
  Size textSize() const;
  // Whether the frame it was given cuts the text.
  bool isCut() const { return cut_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void on_direction_changed(Gtk::TextDirection previous) override;

 private:
  // The text's width rounded up (0 for no text) and its line's height, from its extents alone.
  Size naturalTextSize() const;
  // The text's logical extents in Pango units at its natural width.
  PangoRectangle naturalExtents() const;
  void applyDirection();
  // Cuts the text to a frame of this width when it is narrower than the text.
  void applyFrame(int width);

  // The part of the text drawn in a second colour: from a byte to the end.
  struct Tone {
    std::size_t from = 0;
    ColorToken color = ColorToken::ink;
    Appearance appearance = Appearance::light;
    bool operator==(const Tone&) const = default;
  };
  bool show(const std::string& text, const std::optional<Tone>& tone);

  TypeStyle style_;
  int weight_;
  TextLine::Digits digits_;
  ColorToken color_;
  std::optional<Tone> tone_;

  std::string text_;
  Glib::RefPtr<Pango::Layout> layout_;
  // The natural extents, kept for the text until the Pango context changes (fonts, display).
  mutable std::optional<PangoRectangle> natural_;
  mutable guint naturalSerial_ = 0;
  bool cut_ = false;
};

}  // namespace velmora::kit

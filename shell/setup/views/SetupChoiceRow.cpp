/*
 * Lays out a radio, a figure and wrapping words over a highlight that is visible only while the
 * row is picked. The row's height follows from the words: their column width comes from the row's
 * width, the label is measured at that width, and the same measurement serves both sizing and
 * placing.
 */
#include "shell/setup/views/SetupChoiceRow.hpp"

#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TypeStyle.hpp"
#include "shell/setup/views/SetupLabel.hpp"
#include "shell/setup/views/SetupLayout.hpp"
#include "shell/setup/views/SetupRowLayout.hpp"

namespace velmora::setup {

SetupChoiceRow::SetupChoiceRow(kit::PromptCheckbox& radio, std::string_view figure, std::string_view words,
                               kit::Shape shape, bool first, bool last)
    : Glib::ObjectBase("VelmoraSetupChoiceRow"), radio_(radio), first_(first), last_(last) {
  kit::quietContainer(*this);
  set_name("setup.choiceRow");
  setupLabel(figure_, figure, kit::TypeStyle{kit::TypeStyle::Family::plexMono, 12, 16}, 500, kit::ColorToken::ink);
  setupLabel(words_, words, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, 400, kit::ColorToken::inkMuted,
             Wrap::yes);
  silence(fill_);
  silence(figure_);
  silence(words_);
  // The highlight is hidden until the row is picked. It is parented first because children are
  // drawn in order, which puts it beneath the radio and the texts.
  fill_.set_visible(false);
  fill_.set_parent(*this);
  radio_.set_parent(*this);
  figure_.set_parent(*this);
  words_.set_parent(*this);
  follow(shape);
  pressControlOnRowClick(*this, radio_);
}

SetupChoiceRow::~SetupChoiceRow() {}

// Keeps the flag, the highlight and the radio in step for this row alone; it does not unpick
// another row.
void SetupChoiceRow::setPicked(bool picked) {
  isPicked_ = picked;
  fill_.set_visible(picked);
  radio_.setOn(picked);
}

void SetupChoiceRow::follow(kit::Shape shape) {
  // The radius is 1 less than the card's 10 because the row sits 1 point inside the outline.
  fill_.cornerRadius = shape == kit::Shape::rounded ? 9 : 0;
  fill_.maskedCorners = layout::choiceRowCorners(first_, last_);
  fill_.queue_draw();
}

double SetupChoiceRow::wordsHeight(double width) const {
  int minimum = 0, natural = 0, ignored = 0;
  // A row 396 wide with a 16-wide radio leaves 272 for the words. The floor of 1 below matters in
  // a very narrow row, where -1 would mean unlimited width to the label.
  const int wrapWidth = static_cast<int>(rows::wordsWidth(width, kit::PromptCheckbox::kSide));
  words_.measure(Gtk::Orientation::VERTICAL, std::max(1, wrapWidth), minimum, natural, ignored, ignored);
  return natural;
}

void SetupChoiceRow::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                   int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    // The minimum width leaves 60 for the words after the insets, the radio and the figure's
    // column.
    minimum = natural = static_cast<int>(2 * rows::kInset + kit::PromptCheckbox::kSide + rows::kWordsColumn + 60);
    return;
  }
  // Without a given width the row assumes the column's width less the card's two outline points.
  const double width = forSize > 0 ? forSize : layout::kColumnWidth - 2;
  minimum = natural = static_cast<int>(std::ceil(rows::choiceHeight(wordsHeight(width))));
}

void SetupChoiceRow::size_allocate_vfunc(int width, int height, int) {
  const kit::Size figure = kit::naturalSize(figure_);
  const rows::ChoiceFrames frames = rows::choiceFrames(width, height, kit::PromptCheckbox::kSide,
                                                       std::ceil(figure.width), figure.height, wordsHeight(width));
  kit::place(fill_, kit::Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
  kit::place(radio_, frames.control);
  kit::place(figure_, frames.figure);
  kit::place(words_, frames.words);
}

}  // namespace velmora::setup

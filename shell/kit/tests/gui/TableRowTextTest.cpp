/*
 * Checks that TableRowText, which lays out and draws its own text, matches a Gtk::Label of the
 * same style in size and in pixels, and that it knows when its frame cuts the text. The label
 * serves as the reference: both get the same text, style, weight and colour, and any difference
 * counts as a failure. Drawing is compared in the light and the dark appearance.
 */
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TableRowLabel.hpp"
#include "shell/kit/TableRowText.hpp"
#include "shell/kit/TwoToneText.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class TableRowTextTest : public GuiTest {};

// Shows the text above the label in one window and compares them pixel by pixel: answers how many
// differ, and hands each of the text's pixels that is not its background to `inked` by column.
template <typename Inked>
int pixelsDifferingFromLabel(TableRowText& text, Gtk::Label& label, Inked inked) {
  // The box and the host are made here and are gone on return; the caller's text and label outlive
  // them.
  Gtk::Box box(Gtk::Orientation::VERTICAL);
  box.append(text);
  box.append(label);
  testing::Host host(box);
  // The sizes are meaningful only after layout has run.
  host.settle();
  EXPECT_EQ(text.get_width(), label.get_width());
  EXPECT_EQ(text.get_height(), label.get_height());
  // EXPECT records a failure but goes on, so the function has to leave by itself. Widgets of
  // different sizes cannot be compared pixel by pixel, and -1 can never pass for a count of 0.
  if (text.get_width() != label.get_width() || text.get_height() != label.get_height()) return -1;
  const auto picture = testing::Picture::of(host.window());
  // The top left pixel stands for the background, so it must not be covered by a letter.
  const auto background = picture.at(text, 0, 0);
  int differing = 0;
  for (int x = 0; x < text.get_width(); ++x) {
    for (int y = 0; y < text.get_height(); ++y) {
      if (picture.at(text, x, y) != picture.at(label, x, y)) ++differing;
      // Called once per painted pixel, so a column is handed on as many times as it has such
      // pixels.
      if (picture.at(text, x, y) != background) inked(x);
    }
  }
  return differing;
}

TEST_F(TableRowTextTest, MeasuresItsTextAsALabelOfTheSameStyleDoes) {
  struct Case {
    std::string text;
    TextLine::Digits digits;
  };
  // Besides plain text these cover an empty text, figures of equal width, characters of several
  // bytes, and right-to-left letters between direction isolates.
  const Case cases[] = {{"weather news page 12345", TextLine::Digits::proportional},
                        {"", TextLine::Digits::proportional},
                        {"14:05", TextLine::Digits::tabular},
                        {"Z\u00fcrich \u2014 \u6771\u4eac", TextLine::Digits::proportional},
                        {"\u2068\u05e9\u05dc\u05d5\u05dd\u2069", TextLine::Digits::proportional}};
  for (const auto& c : cases) {
    TableRowText text(kBodyStyle, 400, ColorToken::ink, c.digits);
    text.setText(c.text);
    Gtk::Label label;
    styleTableRowLabel(label, kBodyStyle, 400, ColorToken::ink, c.digits);
    label.set_text(c.text);
    EXPECT_EQ(text.textSize(), tableRowLabelSize(label)) << c.text;
    // Only the empty text may have no width; this catches a text that failed to be laid out.
    EXPECT_EQ(text.textSize().width == 0, c.text.empty()) << c.text;
  }
}

TEST_F(TableRowTextTest, CutsItsTextOnlyWhileItsFrameIsNarrowerThanTheText) {
  TableRowText text(kBodyStyle, 400, ColorToken::inkMuted);
  EXPECT_TRUE(text.setText("weather news page 12345"));
  // setText answers whether the text changed.
  EXPECT_FALSE(text.setText("weather news page 12345"));
  const Size whole = text.textSize();
  ASSERT_GT(whole.width, 40);

  place(text, {0, 0, whole.width + 4, whole.height});
  EXPECT_FALSE(text.isCut());
  place(text, {0, 0, whole.width / 2, whole.height});
  EXPECT_TRUE(text.isCut());
  // Cut or not, the text keeps its natural size.
  EXPECT_EQ(text.textSize(), whole);

  // A new text is measured whole, in the frame that cut the old one.
  text.setText("news");
  const Size shorter = text.textSize();
  // Makes sure that the new text really fits into the halved frame with 4 to spare; otherwise the
  // checks below would prove nothing.
  EXPECT_LT(shorter.width, whole.width / 2 - 4);
  // Asked before the text is placed again, so the answer must not be left over from the old text.
  EXPECT_FALSE(text.isCut());
  place(text, {0, 0, whole.width / 2, whole.height});
  EXPECT_FALSE(text.isCut());
}

TEST_F(TableRowTextTest, DrawsItsTextAsALabelOfTheSameStyleDoesAndIsLeftToItsRow) {
  for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
    testing::setDark(appearance == Appearance::dark);
    TableRowText text(kBodyStyle, 400, ColorToken::inkMuted);
    text.setText("History 14:05");
    Gtk::Label label;
    styleTableRowLabel(label, kBodyStyle, 400, ColorToken::inkMuted);
    label.set_text("History 14:05");
    int inked = 0;
    const int differing = pixelsDifferingFromLabel(text, label, [&](int) { ++inked; });
    EXPECT_EQ(differing, 0);
    // Two blank widgets would match as well, so some pixels must be painted.
    EXPECT_GT(inked, 20);
  }
  TableRowText text(kBodyStyle, 400, ColorToken::ink);
  // The text takes no pointer input and is hidden from assistive technology.
  EXPECT_FALSE(text.get_can_target());
  EXPECT_EQ(testing::checkBoolState(text, GTK_ACCESSIBLE_STATE_HIDDEN, true), "");
}

// A figure against its limit: the figure in the text's colour, the limit in a muted one, as the label
// that showed it drew them.
TEST_F(TableRowTextTest, DrawsATwoToneTextAsALabelWithTheSameTonesDoes) {
  for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
    testing::setDark(appearance == Appearance::dark);
    // Made without the inset because the label here is styled by styleLabel and not as a table row
    // label.
    TableRowText text(kFigureStyle, 500, ColorToken::ink, TextLine::Digits::proportional, TableRowText::Inset::none);
    EXPECT_TRUE(text.setTwoToneText("423 MB", " / 5.75 GB", ColorToken::inkMuted, appearance));
    EXPECT_FALSE(text.setTwoToneText("423 MB", " / 5.75 GB", ColorToken::inkMuted, appearance));
    // The two parts are joined as given; the space before the slash belongs to the second.
    EXPECT_EQ(text.text(), "423 MB / 5.75 GB");
    Gtk::Label label;
    styleLabel(label, kFigureStyle, 500, ColorToken::ink);
    setTwoToneText(label, "423 MB", " / 5.75 GB", kFigureStyle, 500, appearance);
    // A label centres its text by default. In a box that stretches it, the text would move away
    // from the left edge and the pixels would not line up.
    label.set_xalign(0);
    int figureInk = 0;
    int limitInk = 0;
    // A third of the width is only a rough border between figure and limit; it is enough to show
    // that both ends hold painted pixels.
    const int differing =
        pixelsDifferingFromLabel(text, label, [&](int x) { (x < text.get_width() / 3 ? figureInk : limitInk)++; });
    EXPECT_EQ(differing, 0);
    EXPECT_GT(figureInk, 20);
    EXPECT_GT(limitInk, 20);
  }
}

}  // namespace
}  // namespace velmora::kit

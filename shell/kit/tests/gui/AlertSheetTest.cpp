/*
 * Shows alert sheets on the test display and checks their words, their default button and the
 * answer they hand to their callback. The tests share one set of words but build a sheet of their
 * own, call show with a callback, then end the sheet by a button, a key or a close request, or
 * drop it unanswered. Answers are collected in local variables that the callbacks hold by
 * reference, so those variables are declared outside the callback and read after the sheet has
 * ended or gone.
 */
#include <gtkmm/label.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "shell/kit/AlertSheet.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class AlertSheetTest : public GuiTest {};

const AlertSheet::Words words{"Stop 2 downloads and quit?", "Velmora can't finish them once it quits.", "Stop and quit",
                              "Keep downloading"};

// Walks the widget tree depth first, so a label's text comes before the texts of anything inside
// it and siblings keep their order. The widget passed in is not looked at itself; one without
// children gives an empty list.
std::vector<std::string> labelsUnder(Gtk::Widget& widget) {
  std::vector<std::string> texts;
  for (auto* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    if (auto* label = dynamic_cast<Gtk::Label*>(child)) texts.push_back(label->get_text());
    for (auto& text : labelsUnder(*child)) texts.push_back(text);
  }
  return texts;
}

TEST_F(AlertSheetTest, ShowsItsWordsOverTheParentWithTheFirstButtonAsDefault) {
  Gtk::Window parent;
  parent.present();
  AlertSheet sheet(words);
  sheet.show(&parent, [](AlertEnding) {});
  EXPECT_TRUE(testing::runUntil([&] { return sheet.window().get_visible(); }));
  EXPECT_EQ(sheet.window().get_transient_for(), &parent);
  EXPECT_TRUE(sheet.window().get_modal());
  const auto texts = labelsUnder(sheet.window());
  EXPECT_NE(std::find(texts.begin(), texts.end(), words.heading), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), words.message), texts.end());
  EXPECT_EQ(sheet.firstButton().get_label(), "Stop and quit");
  EXPECT_EQ(sheet.secondButton().get_label(), "Keep downloading");
  EXPECT_EQ(sheet.window().get_default_widget(), &sheet.firstButton());
}

TEST_F(AlertSheetTest, EachWayOfEndingGivesItsAnswerOnce) {
  enum class Way { first, second, escape, closeRequest, otherKey };
  struct Case {
    Way way;
    std::optional<AlertEnding> ending;
  };
  const Case cases[] = {
      {Way::first, AlertEnding::firstButton},
      {Way::second, AlertEnding::secondButton},
      {Way::escape, AlertEnding::secondButton},
      {Way::closeRequest, AlertEnding::secondButton},
      {Way::otherKey, std::nullopt},
  };
  // A sheet takes one ending, so every way of ending gets a fresh sheet and an empty list of
  // answers.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.way));
    AlertSheet sheet(words);
    std::vector<AlertEnding> endings;
    sheet.show(nullptr, [&](AlertEnding ending) {
      EXPECT_FALSE(sheet.window().get_visible()) << "the alert is hidden before its answer is handled";
      endings.push_back(ending);
    });
    EXPECT_EQ(sheet.window().get_transient_for(), nullptr);
    switch (c.way) {
      case Way::first:
        // The signal is emitted synchronously, so the answer is expected in the list without
        // running the main loop in between.
        g_signal_emit_by_name(sheet.firstButton().gobj(), "clicked");
        break;
      case Way::second:
        g_signal_emit_by_name(sheet.secondButton().gobj(), "clicked");
        break;
      case Way::escape:
        testing::pressKey(sheet.window(), GDK_KEY_Escape);
        break;
      case Way::closeRequest:
        sheet.window().close();
        break;
      case Way::otherKey:
        testing::pressKey(sheet.window(), GDK_KEY_a);
        break;
    }
    // A key with no meaning to the sheet has no ending: the list stays empty and hasEnded stays
    // false.
    const std::vector<AlertEnding> expected =
        c.ending ? std::vector<AlertEnding>{*c.ending} : std::vector<AlertEnding>{};
    EXPECT_EQ(endings, expected);
    EXPECT_EQ(sheet.hasEnded(), c.ending.has_value());
    // Only the first ending counts.
    sheet.end(AlertEnding::firstButton);
    // Holds for both kinds of case: after a real ending the extra call adds nothing to the one
    // answer, and after the ignored key it supplies the first.
    EXPECT_EQ(endings.size(), 1u);
  }
}

TEST_F(AlertSheetTest, AnAlertLetGoUnansweredTellsNoOne) {
  int answers = 0;
  {
    AlertSheet sheet(words);
    sheet.show(nullptr, [&](AlertEnding) { ++answers; });
  }
  // The sheet is gone by now; running the loop gives an answer still queued the chance to arrive
  // and be counted.
  testing::runFor(50);
  EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace velmora::kit

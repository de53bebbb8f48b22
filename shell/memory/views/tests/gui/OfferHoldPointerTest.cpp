#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "shell/kit/FillView.hpp"
#include "shell/memory/views/BudgetNoticeView.hpp"
#include "shell/memory/views/RestOfferRow.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

// The views that show the rest offer hold it while the real pointer is over them, let go when it
// leaves, and let go of everything when they leave the window.
namespace velmora::memory {
namespace {

using namespace std::chrono_literals;

// A view under test, with the hold it reports.
struct OfferView {
  std::unique_ptr<Gtk::Widget> widget;
  std::function<bool()> isHolding;
};

struct Case {
  std::string name;
  std::function<OfferView()> make;
};

void PrintTo(const Case& viewCase, std::ostream* out) { *out << viewCase.name; }

OfferView restRow() {
  auto row = std::make_unique<RestOfferRow>(kit::Shape::rounded, RestOfferRow::Place::sidebar);
  row->update(RestOfferFigures{{1, 2}, "300 MB"});
  RestOfferRow* view = row.get();
  return {std::move(row), [view] { return view->isHolding(); }};
}

OfferView budgetNotice() {
  auto notice = std::make_unique<BudgetNoticeView>(kit::Shape::rounded);
  BudgetNoticeView* view = notice.get();
  return {std::move(notice), [view] { return view->isHolding(); }};
}

class OfferHoldPointerTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    window = std::make_unique<Gtk::Window>();
    box = std::make_unique<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    aside = std::make_unique<kit::FillView>(kit::ColorToken::ground);
    view = GetParam().make();
    aside->set_size_request(200, 80);
    view.widget->set_size_request(240, 80);
    box->append(*aside);
    box->append(*view.widget);
    window->set_child(*box);
    window->present();
    ASSERT_TRUE(testsupport::focusWindow(*window));
    // The window gives its first button the keyboard focus, which holds the offer too.
    window->unset_focus();
    ASSERT_TRUE(testsupport::spinUntil([this] { return view.widget->get_width() > 0; }));
  }
  void TearDown() override {
    if (!window) return;
    window->unset_child();
    window->destroy();
    testsupport::spinFor(20ms);
  }
  void pointAtTheView() {
    testsupport::moveTo(*view.widget, view.widget->get_width() / 2.0, view.widget->get_height() / 2.0);
  }

  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<Gtk::Box> box;
  std::unique_ptr<kit::FillView> aside;
  OfferView view;
};

TEST_P(OfferHoldPointerTest, HoldsWhilePointedAtAndLetsGoWhenThePointerOrTheViewLeaves) {
  testsupport::moveTo(*aside, 10, 10);
  testsupport::spinFor(50ms);
  EXPECT_FALSE(view.isHolding());

  pointAtTheView();
  EXPECT_TRUE(testsupport::spinUntil(view.isHolding));
  testsupport::moveTo(*aside, 10, 10);
  EXPECT_TRUE(testsupport::spinUntil([this] { return !view.isHolding(); }));

  // Leaving the window while pointed at and focused: neither pointer nor focus holds it any more.
  pointAtTheView();
  ASSERT_TRUE(testsupport::spinUntil(view.isHolding));
  view.widget->child_focus(Gtk::DirectionType::TAB_FORWARD);
  view.widget->set_visible(false);
  EXPECT_TRUE(testsupport::spinUntil([this] { return !view.isHolding(); }));
}

INSTANTIATE_TEST_SUITE_P(Views, OfferHoldPointerTest,
                         ::testing::Values(Case{"restOfferRow", restRow}, Case{"budgetNotice", budgetNotice}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::memory

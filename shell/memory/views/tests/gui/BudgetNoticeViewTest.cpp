#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>

#include "shell/memory/views/BudgetNoticeView.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

// The near-budget notice in a window of its own, showing a model's content.
namespace velmora::memory {
namespace {

using namespace std::chrono_literals;

class BudgetNoticeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    model.content.set(BudgetNoticeModel::Content{MeterState::near, "3.6 GB", "4 GB", {{1, 2, 3}, "900 MB"}});
    view = std::make_unique<BudgetNoticeView>(kit::Shape::rounded);
    view->apply(model);
    window = std::make_unique<Gtk::Window>();
    window->set_child(*view);
    window->present();
    ASSERT_TRUE(testsupport::spinUntil([this] { return view->lineLabel().get_width() > 0; }));
  }

  void TearDown() override {
    if (!window) return;
    window->unset_child();
    window->destroy();
    testsupport::spinFor(20ms);
  }

  BudgetNoticeModel model;
  std::unique_ptr<BudgetNoticeView> view;
  std::unique_ptr<Gtk::Window> window;
};

TEST_F(BudgetNoticeViewTest, IsAGroupNamedByItsTitle) {
  EXPECT_TRUE(gtk_test_accessible_has_role(GTK_ACCESSIBLE(view->gobj()), GTK_ACCESSIBLE_ROLE_GROUP));
  char* label =
      gtk_test_accessible_check_property(GTK_ACCESSIBLE(view->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Near budget");
  EXPECT_EQ(label, nullptr) << "labelled " << label;
  g_free(label);
}

TEST_F(BudgetNoticeViewTest, TheOfferLineWrapsInTheWidthItIsPlacedIn) {
  // The line's 366-point text column, from x 17, in a label 2 points wider on each side.
  EXPECT_EQ(view->lineLabel().get_width(), 366);
  const graphene_point_t origin{0, 0};
  graphene_point_t placed{};
  ASSERT_TRUE(gtk_widget_compute_point(GTK_WIDGET(const_cast<GtkLabel*>(view->lineLabel().gobj())),
                                       GTK_WIDGET(view->gobj()), &origin, &placed));
  EXPECT_FLOAT_EQ(placed.x, 17);
  // Its line count is the one the label lays out in that width.
  auto layout = const_cast<Gtk::Label&>(view->lineLabel()).get_layout();
  const int shownHeight = layout->get_logical_extents().get_height() / PANGO_SCALE;
  EXPECT_EQ(view->lineLines(), std::max(1, (shownHeight + 9) / 18));
}

}  // namespace
}  // namespace velmora::memory

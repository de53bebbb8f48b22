#include <gtest/gtest.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/views/MemoryPanelView.hpp"
#include "shell/settings/Settings.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

// The memory panel in a window of its own, fed samples as the window's model would give them. A
// sample comes every second while the panel is open, so one that changes nothing shown must cost
// nothing: no text, no attribute, no layout of the window.
namespace velmora::memory {
namespace {

using namespace std::chrono_literals;
using Slot = MemoryPanelModel::Slot;

constexpr std::uint64_t mib = 1ull << 20;

// Counts what GTK is told about every label under a widget: new texts and new text attributes.
class LabelChanges {
 public:
  explicit LabelChanges(Gtk::Widget& root) { watch(root); }
  ~LabelChanges() {
    for (const auto& [label, handler] : handlers_) g_signal_handler_disconnect(label, handler);
  }
  LabelChanges(const LabelChanges&) = delete;
  LabelChanges& operator=(const LabelChanges&) = delete;

  int count = 0;

 private:
  void watch(Gtk::Widget& widget) {
    if (GTK_IS_LABEL(widget.gobj())) {
      for (const char* signal : {"notify::attributes", "notify::label"}) {
        handlers_.emplace_back(
            widget.gobj(),
            g_signal_connect_swapped(widget.gobj(), signal, G_CALLBACK(+[](int* count) { ++*count; }), &count));
      }
    }
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling()) watch(*child);
  }

  std::vector<std::pair<gpointer, gulong>> handlers_;
};

// The letter spacing (in Pango units) the label's attributes give the byte at `index`, 0 without one.
int letterSpacingAt(const Gtk::Label& label, unsigned index) {
  PangoAttrList* attributes = gtk_label_get_attributes(const_cast<GtkLabel*>(label.gobj()));
  if (attributes == nullptr) return 0;
  PangoAttrIterator* iterator = pango_attr_list_get_iterator(attributes);
  int spacing = 0;
  do {
    int start = 0, end = 0;
    pango_attr_iterator_range(iterator, &start, &end);
    if (static_cast<int>(index) >= start && static_cast<int>(index) < end) {
      if (auto* found = pango_attr_iterator_get(iterator, PANGO_ATTR_LETTER_SPACING)) {
        spacing = reinterpret_cast<PangoAttrInt*>(found)->value;
      }
      break;
    }
  } while (pango_attr_iterator_next(iterator));
  pango_attr_iterator_destroy(iterator);
  return spacing;
}

class MemoryPanelViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    model.open();
    sample(0.5, "1.2 GB", "300 MB");
    view = std::make_unique<MemoryPanelView>(model, kit::Shape::rounded);
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(360, 640);
    window->set_child(*view);
    window->present();
    ASSERT_TRUE(testsupport::spinUntil([this] { return view->get_mapped() && view->get_width() > 0; }));
    clock = window->get_frame_clock();
    ASSERT_TRUE(clock);
    layouts = clock->signal_layout().connect([this] { ++laidOut; });
    // Whatever the first map still lays out, let it finish before counting.
    testsupport::spinFor(300ms);
    laidOut = 0;
  }

  void TearDown() override {
    layouts.disconnect();
    if (!window) return;
    window->unset_child();
    window->destroy();
    testsupport::spinFor(20ms);
  }

  // One sample as the window's model takes it: the reading, two listed tabs and an offer. The view
  // follows when its owner runs `update`, as it does after every change the model reports.
  void sample(double fill, const std::string& used, const std::string& firstTab) {
    model.reading.set(MemoryPanelModel::Reading{MeterState::near, used, used, false, fill});
    model.rows.set({{1, "News", browser::TabTile::letter({}), firstTab, Slot::rest},
                    {2, "Mail", browser::TabTile::letter({}), "200 MB", Slot::thisTab}});
    model.awake.set("500 MB");
    model.itself.set("400 MB");
    model.offer.set(RestOfferFigures{{1}, "300 MB"});
    if (view) view->update();
  }

  base::testing::TemporaryFolder folder;
  settings::Settings settings{folder / "settings.ini"};
  MemoryBudget budget{settings, 16384 * mib};
  MemoryPanelModel model{budget};
  std::unique_ptr<MemoryPanelView> view;
  std::unique_ptr<Gtk::Window> window;
  Glib::RefPtr<Gdk::FrameClock> clock;
  sigc::connection layouts;
  int laidOut = 0;
};

TEST_F(MemoryPanelViewTest, ASampleThatChangesNothingShownSetsNothingAndLaysNothingOut) {
  LabelChanges changes(*view);
  for (int second = 0; second < 3; ++second) {
    sample(0.5, "1.2 GB", "300 MB");
    view->update();
    testsupport::spinFor(50ms);
  }
  // The bar moving alone redraws the bar; the texts and the layout stay.
  sample(0.52, "1.2 GB", "300 MB");
  testsupport::spinFor(300ms);
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(laidOut, 0);

  // A new figure on one row is set, and laid out, once.
  sample(0.52, "1.2 GB", "310 MB");
  testsupport::spinFor(100ms);
  EXPECT_EQ(changes.count, 1);
  EXPECT_GT(laidOut, 0);
  EXPECT_EQ(view->orderedRows().front()->figure().get_text().raw(), "310 MB");
}

TEST_F(MemoryPanelViewTest, TheBarEasesToANewShareUnlessAnimationsAreOff) {
  ASSERT_DOUBLE_EQ(view->track().shownShare(), 0.5);
  sample(0.9, "2 GB", "300 MB");
  EXPECT_DOUBLE_EQ(view->track().share(), 0.9);
  EXPECT_TRUE(view->track().isAnimating());
  EXPECT_LT(view->track().shownShare(), 0.9);
  ASSERT_TRUE(testsupport::spinUntil([this] { return !view->track().isAnimating(); }));
  EXPECT_DOUBLE_EQ(view->track().shownShare(), 0.9);

  auto gtkSettings = Gtk::Settings::get_default();
  gtkSettings->property_gtk_enable_animations() = false;
  sample(0.2, "500 MB", "300 MB");
  gtkSettings->property_gtk_enable_animations() = true;
  EXPECT_FALSE(view->track().isAnimating());
  EXPECT_DOUBLE_EQ(view->track().shownShare(), 0.2);
}

// The panel takes a reading every second, and most move the bar by less than a pixel: easing those
// drew a dozen frames a second while the panel was open.
TEST_F(MemoryPanelViewTest, ABarThatMovesAPixelOrLessIsDrawnAtOnceOrNotAtAll) {
  int painted = 0;
  auto paints = clock->signal_paint().connect([&] { ++painted; });
  const double inner = view->track().get_width() - 2;
  ASSERT_GT(inner, 100);
  const double shown = std::round(inner * 0.5);
  const struct {
    double share;
    int frames;
  } cases[] = {{(shown + 0.3) / inner, 0}, {(shown + 1) / inner, 1}};
  for (const auto& c : cases) {
    painted = 0;
    sample(c.share, "1.2 GB", "300 MB");
    EXPECT_FALSE(view->track().isAnimating()) << c.share;
    EXPECT_DOUBLE_EQ(view->track().shownShare(), c.share);
    testsupport::spinFor(300ms);
    EXPECT_EQ(painted, c.frames) << c.share;
  }
  paints.disconnect();
}

TEST_F(MemoryPanelViewTest, IsAGroupNamedMemoryWithTheLettersSpacedAsDrawn) {
  EXPECT_TRUE(gtk_test_accessible_has_role(GTK_ACCESSIBLE(view->gobj()), GTK_ACCESSIBLE_ROLE_GROUP));
  char* label =
      gtk_test_accessible_check_property(GTK_ACCESSIBLE(view->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Memory");
  EXPECT_EQ(label, nullptr) << "labelled " << label;
  g_free(label);

  // The heading tracks 0.04 em of 11 points; the large figure −0.02 em of 32, the budget after it none.
  EXPECT_EQ(letterSpacingAt(view->headerLabel(), 0), static_cast<int>(0.44 * PANGO_SCALE));
  const auto& figure = view->figureLabel();
  EXPECT_EQ(letterSpacingAt(figure, 0), static_cast<int>(-0.64 * PANGO_SCALE));
  EXPECT_EQ(letterSpacingAt(figure, 5), static_cast<int>(-0.64 * PANGO_SCALE));
  const std::string text = figure.get_text();
  const auto slash = static_cast<int>(text.find('/'));
  ASSERT_GT(slash, 0);
  EXPECT_EQ(letterSpacingAt(figure, static_cast<unsigned>(slash)), 0);
  // The budget starts 7.36 points after the used figure's last letter. That letter's cell already
  // ends half its (negative) spacing early, so the space after the cell is 7.36 + 0.32.
  auto layout = const_cast<kit::SpokenLabel&>(figure).get_layout();
  const Pango::Rectangle lastLetter = layout->index_to_pos(5);
  const Pango::Rectangle budgetStart = layout->index_to_pos(slash);
  const double gap =
      static_cast<double>(budgetStart.get_x() - (lastLetter.get_x() + lastLetter.get_width())) / PANGO_SCALE;
  EXPECT_NEAR(gap, 7.36 + 0.32, 0.01);
}

}  // namespace
}  // namespace velmora::memory

/*
 * Checks a view that paints a token-coloured panel with optional outline, rounded corners and
 * shadows, and that holds one child. The first tests put the panel in a window and compare
 * rendered pixels and computed shadow placements across shapes, appearances and sizes. The later
 * ones are about lifetime: they replace children and tear down nested views while GTK warnings are
 * fatal, and watch through weak pointers whether the widgets are really gone.
 */
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>

#include "shell/kit/FillView.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"
#include "tests/support/FatalWarnings.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class FillViewTest : public GuiTest {
 protected:
  FillView panel{ColorToken::raised};
  void SetUp() override {
    GuiTest::SetUp();
    // The pixel positions and shadow rectangles in the tests are worked out from this size; the
    // window keeps the panel at its natural size, so it is not stretched.
    panel.set_size_request(300, 200);
  }
};

TEST_F(FillViewTest, DefaultsAndOutline) {
  EXPECT_EQ(panel.cornerRadius, 0);
  EXPECT_EQ(panel.shadowToken, nullptr);
  EXPECT_EQ(panel.outline, std::nullopt);
  EXPECT_EQ(panel.maskedCorners, painting::Corners{});
  testing::Host host(panel);
  auto picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(panel, 150, 0), testing::pixelOf(ColorToken::raised, Appearance::light));
  panel.outline = ColorToken::line;
  panel.queue_draw();
  testing::runFor(40);
  picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(panel, 150, 0), testing::pixelOf(ColorToken::line, Appearance::light));
  // The outline is one pixel wide: row 0 takes its colour while row 1 already shows the fill.
  EXPECT_EQ(picture.at(panel, 150, 1), testing::pixelOf(ColorToken::raised, Appearance::light));
}

TEST_F(FillViewTest, FillFollowsTheAppearance) {
  testing::Host host(panel);
  EXPECT_EQ(testing::Picture::of(host.window()).at(panel, 150, 100), 0xFFFFFFFFU);
  testing::setDark(true);
  EXPECT_EQ(testing::Picture::of(host.window()).at(panel, 150, 100), 0x16202AFFU);
  testing::setDark(false);
  EXPECT_EQ(testing::Picture::of(host.window()).at(panel, 150, 100), 0xFFFFFFFFU);
}

TEST_F(FillViewTest, PanelStyleByShapeAndAppearance) {
  panel.stylePanel(Shape::rounded, Tokens::Radius::radiusLg);
  testing::Host host(panel);
  EXPECT_EQ(panel.cornerRadius, 14);
  EXPECT_EQ(panel.outline, ColorToken::line);
  auto shadows = panel.shadows();
  ASSERT_EQ(shadows.size(), 2U);
  EXPECT_EQ(shadows[0], (ShadowPlacement{{0, 0, 300, 200}, 14, 0, 2, 6, 0x10171E0F}));
  // The second shadow starts from a shape drawn in by 8 on every side: 300 - 16 = 284 wide, 200 -
  // 16 = 184 high, and a corner radius of 14 - 8 = 6. The first one keeps the panel's own
  // rectangle and radius.
  EXPECT_EQ(shadows[1], (ShadowPlacement{{8, 8, 284, 184}, 6, 0, 16, 40, 0x10171E33}));
  auto picture = testing::Picture::of(host.window());
  // Five pixels below the panel's bottom edge, inside the margin of 12 that the host leaves. The
  // value is kept to be compared with the same spot once the shadow is gone.
  const std::uint32_t shadowed = picture.at(panel, 150, 205);

  testing::setDark(true);
  shadows = panel.shadows();
  // The dark appearance has a single shadow on the panel's full rectangle; the light pair must
  // come back when the appearance does.
  ASSERT_EQ(shadows.size(), 1U);
  EXPECT_EQ(shadows[0], (ShadowPlacement{{0, 0, 300, 200}, 14, 0, 16, 40, 0x000000B3}));
  testing::setDark(false);
  EXPECT_EQ(panel.shadows().size(), 2U);

  panel.stylePanel(Shape::flat, Tokens::Radius::radiusLg);
  EXPECT_EQ(panel.cornerRadius, 0);
  EXPECT_EQ(panel.outline, ColorToken::border);
  EXPECT_TRUE(panel.shadows().empty());
  testing::runFor(40);
  picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(panel, 0, 0), testing::pixelOf(ColorToken::border, Appearance::light));
  // Without the shadow the window shows below the panel as beside it; with it, it did not.
  const std::uint32_t plain = picture.at(panel, -10, 100);
  EXPECT_EQ(picture.at(panel, 150, 205), plain);
  EXPECT_NE(shadowed, plain);

  panel.stylePanel(Shape::rounded, Tokens::Radius::radiusLg);
  EXPECT_EQ(panel.shadows().size(), 2U);
  EXPECT_EQ(panel.outline, ColorToken::line);
}

TEST_F(FillViewTest, ResizingKeepsTheShadowMatched) {
  panel.stylePanel(Shape::rounded, Tokens::Radius::radiusMd);
  testing::Host host(panel);
  panel.set_size_request(400, 120);
  EXPECT_TRUE(testing::runUntil([&] { return panel.get_width() == 400; })) << panel.get_width();
  const auto shadows = panel.shadows();
  ASSERT_EQ(shadows.size(), 2U);
  // Follows the new size with the same inset: 400 - 16 = 384 and 120 - 16 = 104. A placement kept
  // from the first layout would still say 284 by 184.
  EXPECT_EQ(shadows[1].shape, (Rect{8, 8, 384, 104}));
  EXPECT_EQ(shadows[1].radius, 2);
}

TEST_F(FillViewTest, MaskedCornersStaySquare) {
  panel.cornerRadius = 14;
  panel.fill = ColorToken::ink;
  // False means the corner is left square: the fill reaches pixel (0, 0) at the top left, but not
  // (299, 0) at the top right, where the rounding cuts it off.
  panel.maskedCorners = painting::Corners{.topLeft = false, .topRight = true, .bottomRight = true, .bottomLeft = true};
  testing::Host host(panel);
  const auto picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(panel, 0, 0), testing::pixelOf(ColorToken::ink, Appearance::light));
  EXPECT_NE(picture.at(panel, 299, 0), testing::pixelOf(ColorToken::ink, Appearance::light));
}

}  // namespace
}  // namespace velmora::kit

namespace velmora::kit {
namespace {

TEST_F(FillViewTest, ParentsDisposeItWithItsChildWithoutComplaint) {
  // Any GTK warning (a widget finalized with children left, say) ends the test process.
  {
    testsupport::FatalWarnings fatal;
    auto* window = new Gtk::Window();
    auto* card = Gtk::make_managed<FillView>(ColorToken::raised);
    card->setChild(*Gtk::make_managed<FillView>(ColorToken::ink));
    window->set_child(*card);
    window->present();
    testing::runFor(30);
    // Destroying the window takes the managed views down with it; the C++ object is deleted
    // afterwards. The loop then runs once more while warnings are still fatal, to catch late
    // complaints.
    window->destroy();
    delete window;
    testing::runFor(30);
  }
  SUCCEED();
}

// Watches a widget's GObject: `gone` once it is finalized.
struct Finalized {
  explicit Finalized(Gtk::Widget& widget) : object(G_OBJECT(widget.gobj())) {
    // GObject writes null into this very member when the object goes, so the address must stay
    // valid: an instance must not be copied or moved.
    g_object_add_weak_pointer(object, reinterpret_cast<gpointer*>(&object));
  }
  ~Finalized() {
    // Without this, an object outliving its watcher would later have null written into memory that
    // is no longer the watcher's.
    if (object != nullptr) g_object_remove_weak_pointer(object, reinterpret_cast<gpointer*>(&object));
  }
  bool gone() const { return object == nullptr; }
  GObject* object;
};

TEST_F(FillViewTest, AReplacedManagedChildGoesAndTheSameChildStays) {
  auto* first = Gtk::make_managed<Gtk::Label>("first");
  Finalized firstGone(*first);
  panel.setChild(*first);
  // Setting the same child again must not release it first: a managed widget lives by its parent's
  // reference, so dropping that would destroy it before it could be put back.
  panel.setChild(*first);
  EXPECT_EQ(panel.child(), first);
  EXPECT_FALSE(firstGone.gone());
  auto* second = Gtk::make_managed<Gtk::Label>("second");
  panel.setChild(*second);
  EXPECT_TRUE(firstGone.gone());
  EXPECT_EQ(panel.child(), second);
  // No sibling follows, so the old child was taken out rather than left beside the new one.
  EXPECT_EQ(second->get_next_sibling(), nullptr);
}

// A view owned by its C++ owner (a pane's root) holding managed views that hold managed children of
// their own, each custom widget giving up its children: all of it goes with the owner, in any order
// GTK and the C++ destructors meet, without a warning.
TEST_F(FillViewTest, AnOwnedViewTakesItsManagedTreeAlongWithoutComplaint) {
  // Declared first and so destroyed last, which keeps warnings fatal while the view, the tree and
  // the watchers go.
  testsupport::FatalWarnings fatal;
  auto root = std::make_unique<FillView>(ColorToken::ground);
  auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  root->setChild(*stack);
  auto* card = Gtk::make_managed<FillView>(ColorToken::raised);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  card->setChild(*inner);
  auto* leaf = Gtk::make_managed<FillView>(ColorToken::ink);
  leaf->setChild(*Gtk::make_managed<Gtk::Label>("leaf"));
  inner->append(*leaf);
  stack->append(*card);
  Finalized cardGone(*card);
  Finalized leafGone(*leaf);
  {
    // The host lives in its own scope because it must let go of the view before root.reset()
    // destroys it; its destructor takes the child out of the window without destroying it.
    testing::Host host(*root);
    testing::runFor(30);
  }
  root.reset();
  EXPECT_TRUE(cardGone.gone());
  EXPECT_TRUE(leafGone.gone());
}

}  // namespace
}  // namespace velmora::kit

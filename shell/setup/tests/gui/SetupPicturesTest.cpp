#include <cairo.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/kit/ApplicationAppearance.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/ColorSchemeSource.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/ScenePlacement.hpp"
#include "shell/kit/SceneView.hpp"
#include "shell/kit/WindowRendering.hpp"
#include "shell/setup/tests/SetupFakes.hpp"
#include "shell/setup/tests/gui/SetupWindowFixture.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

// Pictures of every card kind and of the scene under an empty page area, in light and dark: the
// test checks that each draws, and with VELMORA_PICTURES set to a folder it saves them there to be
// looked at.
namespace velmora::setup {
namespace {

using namespace std::chrono_literals;
using namespace fakes;

class StillDesktop : public kit::ColorSchemeSource {
 public:
  bool prefersDark() const override { return false; }
  sigc::signal<void()>& signalChanged() override { return changed_; }

 private:
  sigc::signal<void()> changed_;
};

// The window's pixels as 0xAARRGGBB, row by row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> data;
  std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y * width + x)]; }
};

Pixels render(Gtk::Window& window, const std::string& saveAs) {
  const auto surface = kit::renderWindow(window);
  if (const char* folder = std::getenv("VELMORA_PICTURES"); folder != nullptr && !saveAs.empty())
    cairo_surface_write_to_png(surface->cobj(), (std::filesystem::path(folder) / (saveAs + ".png")).c_str());
  Pixels pixels{surface->get_width(), surface->get_height(), {}};
  const unsigned char* data = surface->get_data();
  for (int y = 0; y < pixels.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * surface->get_stride());
    pixels.data.insert(pixels.data.end(), row, row + pixels.width);
  }
  return pixels;
}

class SetupPicturesTest : public ::testing::TestWithParam<kit::Appearance>, protected SetupWindowFixture {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    appearance = std::make_unique<kit::ApplicationAppearance>(Gtk::Settings::get_default(), desktop);
    appearance->choose(GetParam());
    // The page area of a window whose tab shows no page: the ground, with the scene along its bottom.
    pageArea = std::make_unique<Gtk::Overlay>();
    ground = std::make_unique<kit::FillView>(kit::ColorToken::ground);
    pageArea->set_child(*ground);
    scene = std::make_unique<kit::SceneView>();
    scene->set_valign(Gtk::Align::END);
    pageArea->add_overlay(*scene);
    // The window keeps its size: the scene covers the lower 70 percent of the page area's 760.
    scene->set_size_request(-1, static_cast<int>(760 * kit::scene::kHeightShare));
    pageArea->set_hexpand(true);
    pageArea->set_vexpand(true);
    sidebar = std::make_unique<kit::FillView>(kit::ColorToken::sidebar);
    sidebar->set_size_request(240, -1);
    row = std::make_unique<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    row->append(*sidebar);
    row->append(*pageArea);
    openWindow(*row, *pageArea, 1100, 760);
    window->present();
    testsupport::spinFor(100ms);
  }
  void TearDown() override {
    closeWindow();
    appearance.reset();
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
  }
  std::string name(const std::string& card) const {
    return card + (GetParam() == kit::Appearance::dark ? "-dark" : "-light");
  }
  // Renders the window and checks that the card's middle is drawn in the raised colour's family.
  void picture(const std::string& card) {
    settle();
    testsupport::spinFor(120ms);
    const Pixels pixels = render(*window, name(card));
    ASSERT_GT(pixels.width, 0);
    if (host->panel() != nullptr) {
      const auto bounds = kit::boundsIn(*host->panel(), *window);
      ASSERT_TRUE(bounds);
      // The card's top-left inside corner shows the raised fill, not the scrim.
      const std::uint32_t raised = kit::Tokens::value(kit::ColorToken::raised, GetParam());
      const std::uint32_t drawn = pixels.at(static_cast<int>(bounds->x) + 16, static_cast<int>(bounds->y) + 6);
      EXPECT_EQ(drawn & 0xFFFFFF, raised >> 8) << card;
    }
  }

  StillDesktop desktop;
  std::unique_ptr<kit::ApplicationAppearance> appearance;
  std::unique_ptr<Gtk::Overlay> pageArea;
  std::unique_ptr<Gtk::Box> row;
  std::unique_ptr<kit::FillView> ground, sidebar;
  std::unique_ptr<kit::SceneView> scene;
};

TEST_P(SetupPicturesTest, EveryCardKindAndTheScene) {
  picture("scene");
  {
    // The scene draws along the bottom: its lowest row is the art's ground, not the page's.
    const Pixels pixels = render(*window, "");
    const auto bounds = kit::boundsIn(*scene, *window);
    ASSERT_TRUE(bounds);
    const std::uint32_t groundToken = kit::Tokens::value(kit::ColorToken::ground, GetParam()) >> 8;
    EXPECT_NE(pixels.at(static_cast<int>(bounds->x) + 5, pixels.height - 2) & 0xFFFFFF, groundToken);
    EXPECT_EQ(pixels.at(static_cast<int>(bounds->x) + 5, 5) & 0xFFFFFF, groundToken);
  }
  h.source.arc.push_back(twoSpaces());
  h.show(Browser::arc, Pass::firstRun);
  picture("card-list");
  base::spawn(h.model.applyImport(), h.model.lifetime());
  picture("card-done");
  h.model.continueAfterImport();
  picture("card-make-default");
  h.model.skipStep();
  picture("card-budget");
  h.model.skipStep();
  settle();
  h.show(Browser::chrome);
  picture("card-outcome");
}

INSTANTIATE_TEST_SUITE_P(Appearances, SetupPicturesTest,
                         ::testing::Values(kit::Appearance::light, kit::Appearance::dark),
                         [](const auto& info) { return info.param == kit::Appearance::dark ? "dark" : "light"; });

}  // namespace
}  // namespace velmora::setup

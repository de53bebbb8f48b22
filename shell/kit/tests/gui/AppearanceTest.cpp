/*
 * Checks how the light or dark appearance is decided and how it reaches pixels, style sheets and
 * labels. A fake desktop preference feeds ApplicationAppearance, which combines it with an
 * explicit choice; the tests then read rendered pixels or resolved label colours after letting the
 * main loop draw. The last tests turn to the real desktop follower: how it decodes the values it
 * reads, and that destroying it early leaves no late writes. The appearance ends up in a
 * display-wide GTK setting, so the fixture's return to light before a test matters.
 */
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

#include "shell/base/Observable.hpp"
#include "shell/kit/ApplicationAppearance.hpp"
#include "shell/kit/DesktopColorScheme.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class FakeDesktop : public ColorSchemeSource {
 public:
  bool prefersDark() const override { return dark; }
  sigc::signal<void()>& signalChanged() override { return changed; }
  // The value is stored before the signal goes out, so a listener that asks prefersDark from its
  // handler gets the new answer.
  void set(bool value) {
    dark = value;
    changed.emit();
  }
  bool dark = false;
  sigc::signal<void()> changed;
};

// The desktop and the fill are fixture members, so they outlive the ApplicationAppearance that a
// test creates locally and that refers to the desktop.
class AppearanceTest : public GuiTest {
 protected:
  FakeDesktop desktop;
  FillView fill{ColorToken::ground};
  std::uint32_t fillPixel(testing::Host& host) {
    // A change of appearance shows in a picture only once the widgets have been restyled, so the
    // loop runs before the pixel is taken. The point (10, 10) lies well inside the 40 by 40 fill.
    testing::runFor(40);
    return testing::Picture::of(host.window()).at(fill, 10, 10);
  }
};

TEST_F(AppearanceTest, SystemFollowsTheDesktopLiveAndAChoiceOverridesIt) {
  fill.set_size_request(40, 40);
  testing::Host host(fill);
  ApplicationAppearance appearance(Gtk::Settings::get_default(), desktop);
  EXPECT_EQ(appearance.effective(), Appearance::light);
  EXPECT_EQ(fillPixel(host), 0xF4F6F7FFU);

  desktop.set(true);
  EXPECT_EQ(appearance.effective(), Appearance::dark);
  EXPECT_EQ(fillPixel(host), 0x0D141BFFU);

  appearance.choose(Appearance::light);
  EXPECT_EQ(fillPixel(host), 0xF4F6F7FFU);
  // Two changes, so the signal really fires in both directions, and the desktop ends dark, which
  // the return to the desktop below relies on.
  desktop.set(false);
  desktop.set(true);  // a chosen appearance ignores the desktop
  EXPECT_EQ(fillPixel(host), 0xF4F6F7FFU);

  appearance.choose(Appearance::dark);
  EXPECT_EQ(fillPixel(host), 0x0D141BFFU);
  appearance.choose(std::nullopt);  // back to the desktop, which is dark: stays dark
  EXPECT_EQ(fillPixel(host), 0x0D141BFFU);
}

TEST_F(AppearanceTest, FollowsAnObservedSetting) {
  base::Observable<std::optional<Appearance>> theme;
  ApplicationAppearance appearance(Gtk::Settings::get_default(), desktop);
  appearance.follow([&] { return theme.get(); });
  EXPECT_EQ(appearance.effective(), Appearance::light);
  theme.set(Appearance::dark);
  // The new value may reach the appearance through the main loop rather than within set, so the
  // test waits for it instead of checking at once.
  EXPECT_TRUE(testing::runUntil([&] { return appearance.effective() == Appearance::dark; }));
  EXPECT_EQ(appearance.chosen(), Appearance::dark);
  EXPECT_TRUE(Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().get_value());
}

TEST_F(AppearanceTest, TokensAreDefinedForStyleSheets) {
  const std::string sheet = ApplicationAppearance::tokenStyleSheet(Appearance::dark);
  EXPECT_NE(sheet.find("@define-color velmora_ink_muted #9aabb9;"), std::string::npos);
  auto provider = Gtk::CssProvider::create();
  int errors = 0;
  // Counts parse errors, so a token definition that GTK's CSS parser rejects fails the test even
  // when the text looks right.
  provider->signal_parsing_error().connect([&](const auto&, const auto&) { ++errors; });
  provider->load_from_data(sheet + "label.kit-test { color: @velmora_ink_muted; }");
  EXPECT_EQ(errors, 0);

  // A style sheet of another part of the shell names the tokens the appearance defines.
  ApplicationAppearance appearance(Gtk::Settings::get_default(), desktop);
  Gtk::Label label("Tokens");
  label.add_css_class("kit-test");
  auto other = Gtk::CssProvider::create();
  other->load_from_data("label.kit-test { color: @velmora_ink; }");
  // One step above application priority, so this rule wins over sheets added at application
  // priority that match the label equally well.
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), other,
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  testing::Host host(label);
  EXPECT_EQ(label.get_style_context()->get_color().to_string(),
            Tokens::resolve(ColorToken::ink, Appearance::light).to_string());
  appearance.choose(Appearance::dark);
  testing::runFor(40);
  EXPECT_EQ(label.get_style_context()->get_color().to_string(),
            Tokens::resolve(ColorToken::ink, Appearance::dark).to_string());
  // The provider was added for the whole display, so without this it would go on styling labels of
  // later tests in the same process.
  Gtk::StyleContext::remove_provider_for_display(Gdk::Display::get_default(), other);
}

TEST_F(AppearanceTest, StyledLabelsTakeTheTokenOfTheAppearance) {
  ApplicationAppearance appearance(Gtk::Settings::get_default(), desktop);
  Gtk::Label label("HEADING <b>not markup</b>");
  // The letter spacing is a fraction of the size: 0.04 of 11 is 0.44, which in Pango units of 1024
  // is 450.56, cut to 450 in the check below. The weight 600 is Pango's semibold.
  const TypeStyle heading{TypeStyle::Family::system, 11, 14, 600, 0.04};
  styleLabel(label, heading, 600, ColorToken::inkMuted);
  EXPECT_EQ(tokenClass(ColorToken::inkMuted), "velmora-ink-muted");
  EXPECT_TRUE(label.has_css_class("velmora-ink-muted"));
  testing::Host host(label);
  EXPECT_EQ(label.get_style_context()->get_color().to_string(),
            Tokens::resolve(ColorToken::inkMuted, Appearance::light).to_string());
  desktop.set(true);
  testing::runFor(40);
  EXPECT_EQ(label.get_style_context()->get_color().to_string(),
            Tokens::resolve(ColorToken::inkMuted, Appearance::dark).to_string());
  // The text is shown as it stands, and the style's letter spacing and weight are on it.
  EXPECT_EQ(std::string(label.get_layout()->get_text()), "HEADING <b>not markup</b>");
  Pango::AttrList attributes = label.get_attributes();
  // The iterator starts at the first range of the text. The attributes it returns are borrowed,
  // not owned, so it is destroyed only after the last of them has been read.
  PangoAttrIterator* iterator = pango_attr_list_get_iterator(attributes.gobj());
  const auto* spacing = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iterator, PANGO_ATTR_LETTER_SPACING));
  const auto* font = reinterpret_cast<PangoAttrFontDesc*>(pango_attr_iterator_get(iterator, PANGO_ATTR_FONT_DESC));
  ASSERT_NE(spacing, nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(spacing->value, static_cast<int>(0.44 * PANGO_SCALE));
  EXPECT_EQ(pango_font_description_get_weight(font->desc), PANGO_WEIGHT_SEMIBOLD);
  pango_attr_iterator_destroy(iterator);
  // Styling the label a second time must drop the class of the earlier token, or two colour
  // classes would compete on one label.
  styleLabel(label, heading, 400, ColorToken::ink);
  EXPECT_FALSE(label.has_css_class("velmora-ink-muted"));
}

TEST(DesktopColorScheme, ReadsThePortalAndGnomeValues) {
  EXPECT_TRUE(portalPrefersDark(1));
  EXPECT_FALSE(portalPrefersDark(0));
  EXPECT_FALSE(portalPrefersDark(2));
  EXPECT_TRUE(gnomePrefersDark("prefer-dark"));
  EXPECT_FALSE(gnomePrefersDark("default"));
  EXPECT_FALSE(gnomePrefersDark("prefer-light"));
  // The portal's Read answers a variant inside a variant inside a tuple.
  const auto nested = Glib::VariantContainerBase::create_tuple(Glib::Variant<Glib::VariantBase>::create(
      Glib::Variant<Glib::VariantBase>::create(Glib::Variant<guint32>::create(1))));
  EXPECT_EQ(portalColorScheme(nested), 1U);
  EXPECT_EQ(portalColorScheme(Glib::Variant<Glib::ustring>::create("dark")), std::nullopt);
}

TEST(DesktopColorScheme, WithoutAPortalTheLaunchIsNotHeldUp) {
  // These tests do not use the GUI fixture, so they make GTK ready themselves; repeated calls do
  // nothing more.
  testing::ensureGtk();
  DesktopColorScheme desktop;
  testing::runFor(100);
  // Whatever the session offers, the answer is a plain preference and nothing blocks.
  SUCCEED() << desktop.prefersDark();
}

// A follower that goes before the desktop answered (a settings window's test, a short run) leaves
// nothing behind: the late answer touches none of the memory it had, which by then is another's.
TEST(DesktopColorScheme, AnAnswerAfterItWentTouchesNothingOfIt) {
  testing::ensureGtk();
  // The follower is built inside a local array, so its bytes can still be inspected after its
  // destructor has run. Filling them with 0xA5 makes a later write of any other value show up in
  // the comparison.
  alignas(DesktopColorScheme) std::array<std::byte, sizeof(DesktopColorScheme)> place{};
  auto* desktop = new (place.data()) DesktopColorScheme();
  desktop->~DesktopColorScheme();
  constexpr std::byte reused{0xA5};
  place.fill(reused);
  testing::runFor(300);
  EXPECT_TRUE(std::all_of(place.begin(), place.end(), [&](std::byte b) { return b == reused; }));
}

}  // namespace
}  // namespace velmora::kit

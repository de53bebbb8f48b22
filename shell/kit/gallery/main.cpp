// A gallery of the UI kit's controls, not part of the application: every control in its states, the
// palette and the type styles, in the appearance and shape chosen at its top. With --screenshot FILE
// it draws itself in both appearances and both shapes into one PNG and quits.
#include <cairo.h>
#include <cairomm/context.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/kit/ApplicationAppearance.hpp"
#include "shell/kit/ChoiceButton.hpp"
#include "shell/kit/DesktopColorScheme.hpp"
#include "shell/kit/DragArea.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/SegmentedChoice.hpp"
#include "shell/kit/SwitchControl.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/kit/WindowRendering.hpp"
#include "shell/kit/gallery/TypeSample.hpp"

namespace velmora::kit::gallery {
namespace {

const TypeStyle heading{TypeStyle::Family::system, 11, 14, 600, 0.04};
const TypeStyle body{TypeStyle::Family::system, 13, 18};

Gtk::Widget& sectionTitle(const std::string& text) {
  return *Gtk::make_managed<TypeSample>(text, heading, ColorToken::inkMuted);
}

Gtk::Box& row(int spacing = 12) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, spacing);
  box->set_valign(Gtk::Align::CENTER);
  return *box;
}

// Builds a widget that its parent will own, so the reference stays good only while a parent holds
// it. Start and centre alignment keep it at its natural size, where a box could otherwise stretch
// it.
template <class W, class... Args>
W& managed(Args&&... args) {
  auto* widget = Gtk::make_managed<W>(std::forward<Args>(args)...);
  widget->set_valign(Gtk::Align::CENTER);
  widget->set_halign(Gtk::Align::START);
  return *widget;
}

class Gallery {
 public:
  // Builds the whole tree under background_ and keeps plain pointers to the few widgets that later
  // calls change.
  Gallery(Gtk::Window& window, ColorSchemeSource& desktop, Shape shape)
      : appearance_(Gtk::Settings::get_default(), desktop), shape_(shape), background_(ColorToken::ground) {
    window.set_title("Velmora UI kit");
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 14);
    content->set_margin(20);

    auto& drag = *Gtk::make_managed<DragArea>();
    drag.set_child(*Gtk::make_managed<TypeSample>("Drag area: drag to move the window", body, ColorToken::inkMuted));
    content->append(drag);

    auto& settings = row(16);
    themeChoice_ = &managed<SegmentedChoice>("Theme", std::vector<std::string>{"System", "Light", "Dark"}, 0, shape,
                                             "gallery.theme");
    // The handler captures this, so the Gallery must stay at its address for as long as the
    // control can report a choice.
    themeChoice_->onChange = [this](int index) { chooseTheme(index); };
    // Index 0 is rounded and 1 is flat here, in the handler below and in applyShapeToAll; a new or
    // moved entry has to change in all three.
    shapeChoice_ = &managed<SegmentedChoice>("Shape", std::vector<std::string>{"Rounded", "Flat"},
                                             shape == Shape::flat ? 1 : 0, shape, "gallery.shape");
    shapeChoice_->onChange = [this](int index) { applyShapeToAll(index == 1 ? Shape::flat : Shape::rounded); };
    settings.append(*themeChoice_);
    settings.append(*shapeChoice_);
    content->append(settings);

    panel_ = &managed<FillView>(ColorToken::raised);
    // Replaces the start alignment from managed(), so that the panel takes the full width of the
    // content box.
    panel_->set_halign(Gtk::Align::FILL);
    panel_->stylePanel(shape, Tokens::Radius::radiusLg);
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    inside->set_margin(18);
    panel_->setChild(*inside);

    inside->append(sectionTitle("SWITCHES"));
    auto& switches = row();
    switches.append(managed<SwitchControl>("Off", false, shape, "gallery.switch.off"));
    switches.append(managed<SwitchControl>("On", true, shape, "gallery.switch.on"));
    auto& disabled = managed<SwitchControl>("Disabled", true, shape, "gallery.switch.disabled");
    disabled.setEnabled(false);
    switches.append(disabled);
    focused_ = &managed<SwitchControl>("Focused", false, shape, "gallery.switch.focused");
    switches.append(*focused_);
    inside->append(switches);

    inside->append(sectionTitle("TEXT BUTTONS"));
    auto& buttons = row();
    buttons.append(
        managed<TextButton>("Primary", TextButton::Options{.style = TextButton::Style::primary, .shape = shape}));
    buttons.append(managed<TextButton>(
        "Outlined", TextButton::Options{.style = TextButton::Style::outlined, .shape = shape, .fillsOnHover = true}));
    auto& hovered = managed<TextButton>(
        "Hover fill", TextButton::Options{.style = TextButton::Style::outlined, .shape = shape, .fillsOnHover = true});
    hoverTarget_ = &hovered;
    buttons.append(hovered);
    buttons.append(managed<TextButton>(
        "Plain",
        TextButton::Options{
            .style = TextButton::Style::plain, .shape = shape, .fillsOnHover = true, .hoverFill = ColorToken::ground}));
    buttons.append(managed<TextButton>(
        "Compact", TextButton::Options{
                       .style = TextButton::Style::outlined, .size = TextButton::Size::compact(72), .shape = shape}));
    buttons.append(managed<TextButton>(
        "Large",
        TextButton::Options{.style = TextButton::Style::primary, .size = TextButton::Size::large(), .shape = shape}));
    buttons.append(managed<TextButton>(
        "Pill", TextButton::Options{
                    .style = TextButton::Style::outlined, .shape = shape, .radius = Tokens::Radius::radiusFull}));
    inside->append(buttons);

    inside->append(sectionTitle("ICON BUTTONS, CHOICE BUTTON"));
    auto& icons = row();
    for (const char* symbol : {"chevron.left", "chevron.right", "arrow.clockwise", "xmark", "plus"}) {
      auto& button = managed<IconButton>(symbol, symbol, ColorToken::ink,
                                         IconButton::Options{.shape = shape, .iconSize = 16, .fillsOnHover = true});
      button.set_size_request(28, 28);
      icons.append(button);
    }
    auto& outlined = managed<IconButton>(
        "minus", "Outlined", ColorToken::ink,
        IconButton::Options{.shape = shape, .iconSize = 12, .isOutlined = true, .fillsOnHover = true});
    outlined.set_size_request(28, 28);
    icons.append(outlined);
    auto& dimmed = managed<IconButton>("xmark", "Disabled", ColorToken::danger,
                                       IconButton::Options{.shape = shape, .iconSize = 16, .fillsOnHover = true});
    dimmed.set_size_request(28, 28);
    dimmed.setEnabled(false);
    icons.append(dimmed);
    const std::vector<std::string> engines{"Google", "DuckDuckGo", "Bing", "Ecosia"};
    icons.append(managed<ChoiceButton>("Search engine", engines, engines, 1, shape, "gallery.engine"));
    inside->append(icons);

    inside->append(sectionTitle("PALETTE"));
    auto& swatches = row(6);
    for (const ColorToken token : allColorTokens) {
      auto& swatch = managed<FillView>(token);
      swatch.set_size_request(40, 28);
      swatch.cornerRadius = Tokens::points(Tokens::Radius::radiusSm);
      swatch.outline = ColorToken::line;
      swatches.append(swatch);
      swatches_.push_back(&swatch);
    }
    inside->append(swatches);

    inside->append(sectionTitle("TYPE STYLES"));
    inside->append(managed<TypeSample>("Body 13/18 — the quick brown fox", body, ColorToken::ink));
    inside->append(managed<TypeSample>("Site name 13/18 at 500", TypeStyle{TypeStyle::Family::system, 13, 18, 500},
                                       ColorToken::ink));
    inside->append(managed<TypeSample>("Sheet title 15/20 at 600", TypeStyle{TypeStyle::Family::system, 15, 20, 600},
                                       ColorToken::ink));
    inside->append(managed<TypeSample>("Instrument Sans 24/30",
                                       TypeStyle{TypeStyle::Family::instrumentSans, 24, 30, 600}, ColorToken::ink));
    inside->append(managed<TypeSample>("Plex Mono 12/16: 1,111 MB  8,888 MB",
                                       TypeStyle{TypeStyle::Family::plexMono, 12, 16}, ColorToken::inkMuted,
                                       TextLine::Digits::tabular));
    content->append(*panel_);

    background_.setChild(*content);
    window.set_child(background_);
  }

  // Shows the hover fill and the focus ring, so that a still picture has them.
  void showStates() {
    if (focused_ != nullptr) {
      focused_->grab_focus();
      // As after a key press: the theme's own focus marks would show now, the kit's ring is the only one.
      if (auto* window = dynamic_cast<Gtk::Window*>(focused_->get_root())) window->set_focus_visible(true);
    }
    if (hoverTarget_ != nullptr) {
      // No pointer is needed: the button's motion controllers are looked up and their enter signal
      // is emitted, which runs the handlers a real pointer would. The list model is a new
      // reference that this function must release.
      GListModel* controllers = gtk_widget_observe_controllers(hoverTarget_->gobj());
      for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
        // g_list_model_get_item hands over a reference for each item, so each pass has to release
        // its own or the controller would leak.
        auto* controller = static_cast<GObject*>(g_list_model_get_item(controllers, i));
        if (GTK_IS_EVENT_CONTROLLER_MOTION(controller)) g_signal_emit_by_name(controller, "enter", 2.0, 2.0);
        g_object_unref(controller);
      }
      g_object_unref(controllers);
    }
  }

  // Index 0, like any other value outside 1 and 2, passes nullopt, the System entry. The selector
  // is set as well, because main and screenshot call this without a click: --dark gives index 2,
  // which chooses dark and marks the third segment.
  void chooseTheme(int index) {
    switch (index) {
      case 1:
        appearance_.choose(Appearance::light);
        break;
      case 2:
        appearance_.choose(Appearance::dark);
        break;
      default:
        appearance_.choose(std::nullopt);
    }
    if (themeChoice_ != nullptr) themeChoice_->setSelectedIndex(index);
  }

  // Restyles in two passes: applyShape works from background_ down, then the panel and the
  // swatches are set from here. The selector follows last, so that a shape set by the screenshot
  // shows in it too.
  void applyShapeToAll(Shape shape) {
    shape_ = shape;
    applyShape(background_, shape);
    // Fill views do not follow the shape themselves: their owner restyles them.
    panel_->stylePanel(shape, Tokens::Radius::radiusLg);
    for (FillView* swatch : swatches_) {
      swatch->cornerRadius = shape == Shape::flat ? 0 : Tokens::points(Tokens::Radius::radiusSm);
      swatch->queue_draw();
    }
    if (shapeChoice_ != nullptr) shapeChoice_->setSelectedIndex(shape == Shape::flat ? 1 : 0);
  }

  Gtk::Widget& root() { return background_; }

 private:
  ApplicationAppearance appearance_;
  Shape shape_;
  // Held by the Gallery as a member, unlike the widgets beneath it, which their parents own. The
  // pointers that follow stay good only while that tree is intact.
  FillView background_;
  FillView* panel_ = nullptr;
  std::vector<FillView*> swatches_;
  SegmentedChoice* themeChoice_ = nullptr;
  SegmentedChoice* shapeChoice_ = nullptr;
  SwitchControl* focused_ = nullptr;
  TextButton* hoverTarget_ = nullptr;
};

// Keeps the main loop turning for at least the given time, so that layout and drawing go on while
// the caller waits. The monotonic clock counts microseconds: 250 becomes 250,000, and a change of
// the system time has no effect.
void runFor(int milliseconds) {
  const gint64 end = g_get_monotonic_time() + static_cast<gint64>(milliseconds) * 1000;
  while (g_get_monotonic_time() < end) {
    // A blocking iteration could sleep past the end when nothing happens; this 5 ms timer wakes
    // it.
    const guint wake = g_timeout_add(
        5, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    // Another source may have ended the iteration while the timer still waits. The lookup is
    // needed because a timer that has run is already gone, and GLib complains when asked to remove
    // an unknown id.
    if (g_main_context_find_source_by_id(nullptr, wake) != nullptr) g_source_remove(wake);
  }
}

// Both appearances side by side, rounded above and flat below, in one PNG.
int screenshot(Gtk::Window& window, Gallery& gallery, const std::string& file) {
  // Presenting only starts the work: the loop must run before the window is mapped and laid out,
  // hence the wait before the first states and shots.
  window.present();
  runFor(400);
  gallery.showStates();
  std::vector<Cairo::RefPtr<Cairo::ImageSurface>> shots;
  for (const Shape shape : allShapes) {
    gallery.applyShapeToAll(shape);
    for (const int theme : {1, 2}) {
      gallery.chooseTheme(theme);
      // Set again after each change of shape and theme, then 250 ms for the new look to settle
      // before the picture is taken.
      gallery.showStates();
      runFor(250);
      shots.push_back(renderWindow(window));
    }
  }
  // The first shot gives the cell size for the whole sheet, so the window should keep its size
  // between shots.
  const int w = shots[0]->get_width();
  const int h = shots[0]->get_height();
  const auto sheet = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, 2 * w, 2 * h);
  const auto cr = Cairo::Context::create(sheet);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // The column is i % 2 and the row i / 2. The inner loop goes light, then dark, so shot 1 lands
    // at (w, 0) and shot 2, the first of the second shape, at (0, h).
    cr->set_source(shots[i], static_cast<double>((i % 2) * w), static_cast<double>((i / 2) * h));
    cr->paint();
  }
  // The C call returns a status instead of throwing, so a path that cannot be written ends in a
  // message and exit code 1.
  const cairo_status_t status = cairo_surface_write_to_png(sheet->cobj(), file.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    std::cerr << "velmora-kit-gallery: could not write " << file << ": " << cairo_status_to_string(status) << "\n";
    return 1;
  }
  std::cout << "velmora-kit-gallery: wrote " << file << "\n";
  return 0;
}

}  // namespace
}  // namespace velmora::kit::gallery

// Reads the arguments before GTK starts, so a wrong one, or --screenshot without a file, ends with
// the usage line and code 2 and needs no display. Of --light and --dark the last one given wins.
int main(int argc, char* argv[]) {
  using namespace velmora::kit;
  std::string screenshotFile;
  Shape shape = Shape::rounded;
  std::optional<int> theme;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--screenshot" && i + 1 < argc) {
      screenshotFile = argv[++i];
    } else if (argument == "--flat") {
      shape = Shape::flat;
    } else if (argument == "--light") {
      theme = 1;
    } else if (argument == "--dark") {
      theme = 2;
    } else {
      std::cerr << "usage: velmora-kit-gallery [--light | --dark] [--flat] [--screenshot FILE.png]\n";
      return 2;
    }
  }
  // There is no Gtk::Application to do it, so GTK and then the gtkmm wrappers are set up by hand,
  // before the first widget.
  gtk_init();
  Gtk::init_gtkmm_internals();
  // The order of these three matters: the gallery is built from the other two and, declared last,
  // is destroyed first.
  DesktopColorScheme desktop;
  Gtk::Window window;
  gallery::Gallery gallery(window, desktop, shape);
  if (theme) gallery.chooseTheme(*theme);
  if (!screenshotFile.empty()) return gallery::screenshot(window, gallery, screenshotFile);

  bool closed = false;
  // Returning false lets the close go ahead; the flag only ends the loop below. The last argument
  // puts this handler ahead of the default one.
  window.signal_close_request().connect(
      [&closed] {
        closed = true;
        return false;
      },
      false);
  window.present();
  while (!closed) g_main_context_iteration(nullptr, TRUE);
  return 0;
}

/*
 * Builds the error page from the texts and buttons of one error and keeps Tab moving among those
 * buttons. An inner widget in a scroll view holds the parts; it measures them, hands the numbers
 * to errorPageFrames and uses the result both when asked for its height and when given its size.
 * Button presses go out through onAction, while Tab goes through tabFrom or keyPressed and moves
 * the focus in a later idle call. The parts are members parented by hand, so the destructor has to
 * detach them.
 */
#include "shell/window/ErrorPageView.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/root.h>
#include <gtkmm/snapshot.h>
#include <sigc++/adaptors/track_obj.h>

#include <cmath>

#include "interface/wire/Describe.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/window/ErrorPageLayout.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

using Action = browser::ErrorPage::Action;

const kit::TypeStyle kHeadingStyle{kit::TypeStyle::Family::instrumentSans, 24, 30, 600, -0.01};
const kit::TypeStyle kLineStyle{kit::TypeStyle::Family::instrumentSans, 16, 26};

// The enum's number is the index into its described case names; a number past the end gives
// "unknown" instead of reading outside the list.
std::string caseName(Action action) {
  const auto& cases = velmora_interface::Describe<Action>::cases;
  const auto index = static_cast<std::size_t>(action);
  return index < cases.size() ? std::string(cases[index]) : std::string("unknown");
}

}  // namespace

// The scrolled document: places every part from the pure layout for its width.
class ErrorPageView::Content : public Gtk::Widget {
 public:
  explicit Content(ErrorPageView& page) : Glib::ObjectBase("VelmoraErrorPageContent"), page_(page) {
    kit::quietContainer(*this);
  }

  // Measuring and allocation both come through here, so they wrap the text and break the button
  // rows by the same rules. The heading and the line are measured at the column width, which
  // errorPageFrames works out again from the same width.
  ErrorPageFrames frames(double width, double visibleHeight) const {
    ErrorPageMeasures m;
    m.width = width;
    m.visibleHeight = visibleHeight;
    m.scale = kit::deviceScaleOf(page_);
    const double column = errorPageColumn(width);
    m.statusHeight = naturalSize(page_.status_).height;
    m.headingHeight = heightFor(page_.heading_, column);
    m.lineHeight = heightFor(page_.line_, column);
    for (const auto& button : page_.buttons_) m.buttonWidths.push_back(button->intrinsicSize().width);
    return errorPageFrames(m);
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
      minimum = natural = 0;
      return;
    }
    // Without a given width the height is worked out for 700, where the column has its full 560
    // (700 - 128 = 572, capped). A visible height of 0 leaves only the room the parts need.
    const double width = forSize < 0 ? 700 : forSize;
    minimum = natural = static_cast<int>(std::ceil(frames(width, 0).contentHeight));
  }
  void size_allocate_vfunc(int width, int height, int) override {
    const auto f = frames(width, height);
    place(page_.mark_, f.mark);
    place(page_.dot_, f.dot);
    place(page_.status_, f.status);
    place(page_.heading_, f.heading);
    place(page_.line_, f.line);
    // errorPageFrames returns one frame per measured width in the same order, so index i fits both
    // lists.
    for (std::size_t i = 0; i < page_.buttons_.size(); ++i) place(*page_.buttons_[i], f.buttons[i]);
  }

 private:
  static double heightFor(const Gtk::Label& label, double width) {
    int minimum = 0;
    int natural = 0;
    int minBase = 0;
    int natBase = 0;
    label.measure(Gtk::Orientation::VERTICAL, static_cast<int>(width), minimum, natural, minBase, natBase);
    return natural;
  }

  ErrorPageView& page_;
};

ErrorPageView::ErrorPageView(browser::TabError error, std::uint64_t tab, kit::Shape shape)
    : Glib::ObjectBase("VelmoraErrorPageView"),
      tab_(tab),
      error_(std::move(error)),
      mark_(kit::Size{40, 30}),
      dot_(error_.page.tone == browser::ErrorPage::Tone::danger ? kit::ColorToken::danger : kit::ColorToken::warn) {
  set_name("errorPage");
  // A group without a name of its own: its parts are read in order, the window announces the heading.
  g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_GROUP, nullptr);
  set_focusable(true);
  set_overflow(Gtk::Overflow::HIDDEN);
  // Refers to the member, because the constructor's error argument has been moved from by now.
  const auto& page = error_.page;
  // Page texts reach GTK as plain text, never as markup.
  kit::styleLabel(status_, kit::kBodyStyle, 500, kit::ColorToken::ink);
  status_.set_text(page.status);
  status_.set_single_line_mode(true);
  status_.set_ellipsize(Pango::EllipsizeMode::END);
  status_.set_xalign(0);
  kit::styleLabel(heading_, kHeadingStyle, 600, kit::ColorToken::ink);
  heading_.set_text(page.heading);
  kit::styleLabel(line_, kLineStyle, 400, kit::ColorToken::inkMuted);
  line_.set_text(page.line);
  for (Gtk::Label* label : {&heading_, &line_}) {
    label->set_wrap(true);
    label->set_wrap_mode(Pango::WrapMode::WORD);
    label->set_xalign(0);
    label->set_yalign(0);
    label->set_selectable(false);
  }

  // Managed: the scroll view that takes it as its child owns it, and content_ is only a pointer to
  // it.
  content_ = Gtk::make_managed<Content>(*this);
  mark_.set_parent(*content_);
  dot_.set_parent(*content_);
  status_.set_parent(*content_);
  heading_.set_parent(*content_);
  line_.set_parent(*content_);
  for (std::size_t i = 0; i < page.buttons.size(); ++i) {
    const auto& choice = page.buttons[i];
    kit::TextButton::Options options{
        .style = i == 0 ? kit::TextButton::Style::primary : kit::TextButton::Style::outlined,
        .size = kit::TextButton::Size::large(),
        .shape = shape,
        .identifier = "errorPage." + caseName(choice.action),
        .alwaysFocusable = true,
        .radius = kit::Tokens::Radius::radiusMd,
        .fillsOnHover = false,
        .hoverFill = kit::ColorToken::ground};
    auto button = std::make_unique<kit::TextButton>(choice.label, options);
    const Action action = choice.action;
    button->onPress = sigc::track_obj([this, action] { onAction(action); }, *this);
    // This pointer stays good after the move below: the vector holds unique_ptrs, so when it grows
    // it moves pointers and not buttons.
    kit::TextButton* raw = button.get();
    button->onTab = sigc::track_obj([this, raw](bool backward) { tabFrom(*raw, backward); }, *this);
    button->set_parent(*content_);
    buttons_.push_back(std::move(button));
  }
  follow(shape);

  scroll_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll_.set_has_frame(false);
  scroll_.set_child(*content_);
  scroll_.set_parent(*this);
  kit::quietScrollbars(scroll_);

  auto keys = Gtk::EventControllerKey::create();
  // The controller runs in the default bubble phase, so a focused button sees a key before the
  // page does.
  keys->signal_key_pressed().connect(sigc::mem_fun(*this, &ErrorPageView::keyPressed), false);
  add_controller(keys);
  // Presses on the page itself do nothing (no menu, nothing passed on). A press on one of the
  // buttons is the button's: claiming it here would cancel the button's own click.
  auto click = Gtk::GestureClick::create();
  // 0 listens to every mouse button, not just the primary one.
  click->set_button(0);
  // The gesture is captured as a plain pointer: a counted reference held by its own handler would
  // be a cycle that keeps it alive.
  click->signal_pressed().connect(sigc::track_obj(
      [this, gesture = click.get()](int, double x, double y) {
        if (buttonAt(x, y)) return;
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
      },
      *this));
  add_controller(click);
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

ErrorPageView::~ErrorPageView() {
  // The parts are members: take them out of the document before the scroll view lets it go.
  for (auto& button : buttons_) button->unparent();
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&mark_, &dot_, &status_, &heading_, &line_}) {
    part->unparent();
  }
  scroll_.unset_child();
  scroll_.unparent();
}

const Gtk::Widget& ErrorPageView::content() const { return *content_; }

bool ErrorPageView::buttonAt(double x, double y) {
  // pick gives the deepest widget at the point, which may be a part inside a button, so the walk
  // goes up through the parents until it meets a button or the page.
  for (Gtk::Widget* hit = pick(x, y); hit != nullptr && hit != this; hit = hit->get_parent()) {
    for (const auto& button : buttons_) {
      if (hit == button.get()) return true;
    }
  }
  return false;
}

void ErrorPageView::follow(kit::Shape shape) {
  // 4 is half of the dot's 8 points, which makes a full circle; flat gives a square.
  dot_.cornerRadius = shape == kit::Shape::flat ? 0 : 4;
  dot_.queue_draw();
}

bool ErrorPageView::keyPressed(guint keyval, guint, Gdk::ModifierType) {
  if (keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab) {
    if (!buttons_.empty() && get_root() != nullptr) {
      // Shift+Tab arrives as ISO_Left_Tab and enters at the last button, plain Tab at the first.
      kit::TextButton* target = keyval == GDK_KEY_ISO_Left_Tab ? buttons_.back().get() : buttons_.front().get();
      moveFocusLater(*target);
    }
    return true;
  }
  // Every other key is consumed without effect.
  return true;
}

void ErrorPageView::tabFrom(const kit::TextButton& button, bool backward) {
  Gtk::Root* root = get_root();
  if (root == nullptr) return;
  std::size_t index = 0;
  while (index < buttons_.size() && buttons_[index].get() != &button) ++index;
  if (index == buttons_.size()) return;
  // Signed, so that stepping back from the first button gives -1 and not a huge index. With three
  // buttons, 1 forward gives 2, while 2 forward gives 3 and leaves the list.
  const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(index) + (backward ? -1 : 1);
  if (target >= 0 && target < static_cast<std::ptrdiff_t>(buttons_.size())) {
    moveFocusLater(*buttons_[static_cast<std::size_t>(target)]);
    return;
  }
  // Past either end the window moves on; when nothing else takes focus, it wraps around.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this, &button, backward] {
        // Looked up again, since the page may have left its window before the idle call runs.
        auto* window = dynamic_cast<Gtk::Widget*>(get_root());
        if (window == nullptr) return;
        window->child_focus(backward ? Gtk::DirectionType::TAB_BACKWARD : Gtk::DirectionType::TAB_FORWARD);
        // The page itself takes focus only when given it: Tab never stops on it.
        if (button.has_focus() || has_focus()) (backward ? buttons_.back() : buttons_.front())->grab_focus();
      },
      *this));
}

// The buttons last as long as the page, and track_obj drops the call when the page goes, so the
// captured reference stays valid.
void ErrorPageView::moveFocusLater(kit::TextButton& button) {
  // The key that asked for the move is still being delivered: a focus change now would hand the
  // same key to the newly focused button.
  Glib::signal_idle().connect_once(sigc::track_obj([&button] { button.grab_focus(); }, *this));
}

void ErrorPageView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                  int& naturalBaseline) const {
  // Asks for no room of its own, so the page doesn't hold the window at a larger size; content
  // that doesn't fit in height is scrolled.
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void ErrorPageView::size_allocate_vfunc(int width, int height, int) {
  place(scroll_, {0, 0, double(width), double(height)});
}

void ErrorPageView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) { snapshotOnGround(*this, snapshot); }

}  // namespace velmora::window

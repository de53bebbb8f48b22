/*
 * Puts a permission request to the user and reports the answer. `show` keeps the request weakly
 * and turns its words into label text, a line count and button titles. `frames` passes that count
 * and the controls' natural sizes to `promptCardFrames`, and both measuring and allocating read
 * the result. The buttons go through `press` and its time guard while Escape goes round it; both
 * paths meet in `answer`, which needs a request from `show` that is still alive. Tab on the three
 * controls is taken over by `tabFrom`.
 */
#include "shell/requests/PermissionPromptView.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/root.h>
#include <sigc++/adaptors/track_obj.h>

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TextLine.hpp"

namespace velmora::requests {

namespace {

const kit::KitClassInit::Data kPromptClass{GTK_ACCESSIBLE_ROLE_GROUP, "velmora-permission-prompt", false};

kit::TextButton::Options buttonOptions(kit::TextButton::Style style, kit::Shape shape, const char* identifier) {
  return {.style = style,
          .size = kit::TextButton::Size::regular(),
          .shape = shape,
          .identifier = identifier,
          .alwaysFocusable = true,
          .radius = kit::Tokens::Radius::radiusMd,
          .fillsOnHover = false,
          .hoverFill = kit::ColorToken::ground};
}

}  // namespace

PermissionPromptView::PermissionPromptView(const base::Clock& clock, kit::Shape shape)
    : Glib::ObjectBase("VelmoraPermissionPromptView"),
      kit::KitClassInit(kPromptClass),
      clock_(clock),
      panel_(kit::ColorToken::raised),
      tile_(kit::ColorToken::sidebar),
      deny_("", buttonOptions(kit::TextButton::Style::outlined, shape, "permission.deny")),
      allow_("", buttonOptions(kit::TextButton::Style::primary, shape, "permission.allow")) {
  set_name("permission");
  set_overflow(Gtk::Overflow::VISIBLE);

  symbol_.set_pixel_size(16);
  symbol_.set_can_target(false);
  symbol_.add_css_class(kit::tokenClass(kit::ColorToken::ink));
  // The sentence says what the symbol shows.
  kit::hideFromAccessibility(symbol_);
  // The sentence is the site's name and the core's words: plain text, never markup.
  kit::styleLabel(sentence_, kit::kBodyStyle, 400, kit::ColorToken::ink);
  sentence_.set_wrap(true);
  // WORD_CHAR breaks inside a word where it must, so a long host name without spaces still wraps.
  sentence_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  sentence_.set_xalign(0);
  sentence_.set_yalign(0);
  sentence_.set_selectable(false);
  kit::styleLabel(rememberTitle_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  rememberTitle_.set_xalign(0);
  // The layout caps the box at 246 wide, so a longer title ends in an ellipsis.
  rememberTitle_.set_ellipsize(Pango::EllipsizeMode::END);
  remember_.set_child(rememberTitle_);
  remember_.set_name("permission.remember");

  // GTK draws children in the order they were parented: the panel has to come first to lie under
  // the rest, and the tile before its symbol. `rememberTitle_` is missing here because it belongs
  // to `remember_`.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&panel_, &tile_, &symbol_, &sentence_, &remember_, &deny_, &allow_}) {
    part->set_parent(*this);
  }
  follow(shape);

  deny_.onPress = sigc::track_obj([this] { press(browser::PermissionAnswer::deny); }, *this);
  allow_.onPress = sigc::track_obj([this] { press(browser::PermissionAnswer::allow); }, *this);
  deny_.onTab = sigc::track_obj([this](bool backwards) { tabFrom(1, backwards); }, *this);
  allow_.onTab = sigc::track_obj([this](bool backwards) { tabFrom(2, backwards); }, *this);
  auto boxKeys = Gtk::EventControllerKey::create();
  boxKeys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType state) {
        if (key != GDK_KEY_Tab && key != GDK_KEY_ISO_Left_Tab) return false;
        // Shift is taken out before the check because it only turns the direction; Tab with
        // another modifier, such as Ctrl, is left to the window.
        const auto others = state & ~Gdk::ModifierType::SHIFT_MASK;
        if (!kit::holdsOnly(others)) return false;
        tabFrom(0, key == GDK_KEY_ISO_Left_Tab || (state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{});
        return true;
      },
      false);
  // The capture phase gets Tab before the check button's own handling, and returning true stops it
  // there, so focus does not move twice.
  boxKeys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  remember_.add_controller(boxKeys);

  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType state) {
        if (key != GDK_KEY_Escape || !kit::holdsOnly(state)) return false;
        escape();
        return true;
      },
      false);
  // This controller keeps the default bubble phase: it hears Escape when focus is inside the card
  // and the focused control has not used the key.
  add_controller(keys);
}

PermissionPromptView::~PermissionPromptView() {
  // Parts attached with `set_parent` must be detached by hand before the widget goes, or GTK warns
  // that it was finalized with children left.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&panel_, &tile_, &symbol_, &sentence_, &remember_, &deny_, &allow_}) {
    part->unparent();
  }
}

void PermissionPromptView::follow(kit::Shape shape) {
  panel_.stylePanel(shape, kit::Tokens::Radius::radiusLg);
  tile_.cornerRadius = shape == kit::Shape::flat ? 0 : 6;
  panel_.queue_draw();
  tile_.queue_draw();
  queue_allocate();
}

bool PermissionPromptView::show(const browser::PermissionPrompt& prompt) {
  // Requests are compared by identity, not by words: a second request with the same text still
  // restarts the guard and clears the box, so a tick made for one request does not carry over to
  // the next.
  const bool isNew = shown_.lock() != prompt.request;
  if (isNew) {
    shown_ = prompt.request;
    shownAt_ = clock_.continuous();
    remember_.set_active(false);
  }
  // This has to follow the block above, as a new request may bring the words already shown. From
  // here on the work depends on the words having changed.
  if (words_ == prompt.words) return isNew;
  words_ = prompt.words;
  const auto& prompting = prompt.request ? prompt.request->prompting : std::vector<browser::PermissionKind>{};
  // The microphone symbol needs microphone to be the one kind asked for; camera alone, both
  // together, or no request at all give "video".
  symbolName_ = prompting.size() == 1 && prompting.front() == browser::PermissionKind::microphone ? "mic" : "video";
  symbol_.set_from_icon_name(kit::symbolIconName(symbolName_));

  // The host in weight 600, then a space and the request in 400.
  const std::string text = prompt.words.host + " " + prompt.words.request;
  sentence_.set_text(text);
  Pango::AttrList attributes = kit::textAttributes(kit::kBodyStyle, 400);
  auto bold = Pango::Attribute::create_attr_weight(static_cast<Pango::Weight>(600));
  bold.set_start_index(0);
  // Pango counts attribute indices in bytes of UTF-8, as `size()` does, so "example.com" is bold
  // from 0 up to 11 and the space after it is not.
  bold.set_end_index(static_cast<unsigned>(prompt.words.host.size()));
  attributes.insert(bold);
  sentence_.set_attributes(attributes);
  int minimum = 0;
  int natural = 0;
  int minBase = 0;
  int natBase = 0;
  // The label is measured after its weights are set, since bold text is wider and may wrap sooner.
  // A natural height of 36 gives 2 lines.
  sentence_.measure(Gtk::Orientation::VERTICAL, static_cast<int>(kPromptMeasureWidth), minimum, natural, minBase,
                    natBase);
  const int lines = promptHeadingLines(natural);
  if (lines != headingLines_) {
    headingLines_ = lines;
    queue_resize();
  }
  setRememberTitle(prompt.words.remember);
  deny_.setTitle(prompt.words.deny);
  allow_.setTitle(prompt.words.allow);
  Glib::Value<Glib::ustring> label;
  label.init(Glib::Value<Glib::ustring>::value_type());
  label.set(prompt.words.name);
  update_property(Gtk::Accessible::Property::LABEL, label);
  // Button widths shift the buttons but not the card's size, so new titles need just a new
  // allocation; a changed line count has already queued a resize.
  queue_allocate();
  return isNew;
}

void PermissionPromptView::setRememberTitle(const std::string& title) {
  if (std::string(rememberTitle_.get_text()) == title) return;
  rememberTitle_.set_text(title);
  queue_resize();
}

void PermissionPromptView::press(browser::PermissionAnswer given) {
  // The time runs from the request's first `show`, so later changes of words do not extend it. An
  // early press is dropped, not kept for later; one at exactly 500 ms counts.
  if (clock_.continuous() - shownAt_ < std::chrono::milliseconds(500)) return;
  answer(given);
}

void PermissionPromptView::escape() { answer(browser::PermissionAnswer::deny); }

void PermissionPromptView::answer(browser::PermissionAnswer given) {
  // The request may have been freed while the card was up; then there is nobody to answer and the
  // press does nothing. The box is read here for Escape too, so a ticked box makes that denial
  // hold for the site.
  auto request = shown_.lock();
  if (!request || !onAnswer) return;
  onAnswer(request, given,
           remember_.get_active() ? browser::RememberChoice::forSite : browser::RememberChoice::thisPage);
}

// Positions must match `promptRingTarget`: 0, 1 and 2 from the box to Allow.
Gtk::Widget& PermissionPromptView::ringControl(int position) {
  switch (position) {
    case 0:
      return remember_;
    case 1:
      return deny_;
    default:
      return allow_;
  }
}

void PermissionPromptView::tabFrom(int position, bool backwards) {
  // Focus moves a turn later: the key that asked is still being delivered, and a control focused
  // now would get the same key.
  if (const auto target = promptRingTarget(position, backwards)) {
    // Tracking the view drops the waiting call if the card is destroyed before the idle turn.
    Glib::signal_idle().connect_once(sigc::track_obj([this, to = *target] { ringControl(to).grab_focus(); }, *this));
    return;
  }
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this, position, backwards] {
        // The card may have left its window during the wait, and then has no root.
        auto* window = dynamic_cast<Gtk::Widget*>(get_root());
        if (window == nullptr) return;
        // Kept to see whether the window moved the focus: if Allow still has it after a forward
        // Tab, the box is next; if the box still has it after Shift-Tab, Allow is.
        Gtk::Widget& from = ringControl(position);
        window->child_focus(backwards ? Gtk::DirectionType::TAB_BACKWARD : Gtk::DirectionType::TAB_FORWARD);
        // Nothing else in the window took the focus: it wraps round the card.
        if (from.has_focus()) ringControl(backwards ? 2 : 0).grab_focus();
      },
      *this));
}

PromptCardFrames PermissionPromptView::frames() const {
  PromptCardMeasures m;
  m.lines = headingLines_;
  m.remember = kit::naturalSize(remember_);
  m.denyWidth = deny_.intrinsicSize().width;
  m.allowWidth = allow_.intrinsicSize().width;
  return promptCardFrames(m);
}

void PermissionPromptView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                         int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  const kit::Size card = frames().card;
  // Rounded up so that a fractional height is not cut off; minimum and natural are equal because
  // the card does not stretch.
  minimum = natural =
      static_cast<int>(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? card.width : card.height));
}

void PermissionPromptView::size_allocate_vfunc(int width, int height, int) {
  const PromptCardFrames f = frames();
  // The panel fills whatever was allocated, while the other parts keep their fixed frames from the
  // top left.
  kit::place(panel_, {0, 0, double(width), double(height)});
  kit::place(tile_, f.tile);
  kit::place(symbol_, f.symbol);
  kit::place(sentence_, f.heading);
  kit::place(remember_, f.remember);
  kit::place(deny_, f.deny);
  kit::place(allow_, f.allow);
}

}  // namespace velmora::requests

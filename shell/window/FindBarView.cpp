/*
 * Lays out the find strip and turns what the user does in it into callbacks. Edits, Return, Escape
 * and the buttons end in one of the on… functions; in the other direction the owner writes the
 * words and the count with setWords and setLabel. The flag settingWords_ keeps the two directions
 * apart, so text the owner writes isn't reported back as typing. Horizontal places come from
 * findBarPlaces, vertical ones are worked out here.
 */
#include "shell/window/FindBarView.hpp"

#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/root.h>
#include <sigc++/adaptors/track_obj.h>

#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/window/BarLayout.hpp"
#include "shell/window/Placement.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {
namespace {

constexpr double kBoxHeight = 28;

kit::IconButton::Options arrowOptions(kit::Shape shape, const char* identifier) {
  return {.shape = shape, .iconSize = 12, .isOutlined = false, .fillsOnHover = true, .identifier = identifier};
}

kit::TextButton::Options doneOptions(kit::Shape shape) {
  return {.style = kit::TextButton::Style::outlined,
          .size = kit::TextButton::Size::regular(),
          .shape = shape,
          .identifier = "findBar.done",
          .alwaysFocusable = false,
          .radius = kit::Tokens::Radius::radiusSm,
          .fillsOnHover = true,
          .hoverFill = kit::ColorToken::ground};
}

}  // namespace

FindBarView::FindBarView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraFindBarView"),
      background_(kit::ColorToken::sidebar),
      hairline_(kit::ColorToken::line),
      box_(shape),
      boxContent_(Gtk::Orientation::HORIZONTAL, 0),
      previous_("chevron.up", "Previous match", kit::ColorToken::inkMuted, arrowOptions(shape, "findBar.previous")),
      next_("chevron.down", "Next match", kit::ColorToken::inkMuted, arrowOptions(shape, "findBar.next")),
      done_("Done", doneOptions(shape)) {
  set_name("findBar");
  icon_.set_from_icon_name(kit::symbolIconName("magnifyingglass"));
  icon_.set_pixel_size(12);
  icon_.set_size_request(16, -1);
  icon_.set_margin_start(9);
  icon_.add_css_class(kit::tokenClass(kit::ColorToken::inkMuted));

  field_.set_name("findBar.field");
  field_.set_hexpand(true);
  field_.set_margin_start(5);
  field_.set_margin_end(8);
  auto attributes = kit::textAttributes(kit::kBodyStyle, 400);
  field_.set_attributes(attributes);
  field_.add_css_class(kit::tokenClass(kit::ColorToken::ink));
  gtk_accessible_update_property(GTK_ACCESSIBLE(field_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Find in page", -1);
  // Handlers end with the bar: the window may still hold the field while it is torn down.
  field_.property_text().signal_changed().connect(sigc::track_obj(
      [this] {
        if (!settingWords_) onWordsChange(words());
      },
      *this));
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_enter().connect(sigc::track_obj([this] { box_.setHasFocus(true); }, *this));
  focus->signal_leave().connect(sigc::track_obj([this] { box_.setHasFocus(false); }, *this));
  field_.add_controller(focus);

  kit::styleLabel(count_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted, kit::TextLine::Digits::tabular);
  count_.set_margin_start(3);
  count_.set_margin_end(7);
  // Starts hidden to agree with label_, which is empty: setLabel returns early on an equal value
  // and would not hide it.
  count_.set_visible(false);

  boxContent_.append(icon_);
  boxContent_.append(field_);
  boxContent_.append(count_);
  box_.setChild(boxContent_);
  box_.onClick = [this] { focusField(); };

  // The callbacks are looked up at each press, so the owner can set them after the bar is built.
  previous_.onPress = [this] { onPrevious(); };
  next_.onPress = [this] { onNext(); };
  done_.onPress = [this] { onDone(); };

  // GTK draws children in the order they were parented: the background has to come first or it
  // would cover the others.
  background_.set_parent(*this);
  hairline_.set_parent(*this);
  box_.set_parent(*this);
  previous_.set_parent(*this);
  next_.set_parent(*this);
  done_.set_parent(*this);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Find in page", -1);

  // Return and Escape in the field; the keys reach the bar before the field's own handling.
  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(sigc::mem_fun(*this, &FindBarView::keyPressed), false);
  field_.add_controller(keys);
}

// The parts are members parented by hand, so they must leave the bar before GTK lets go of it.
FindBarView::~FindBarView() { unparentChildren(*this); }

bool FindBarView::keyPressed(guint keyval, guint, Gdk::ModifierType state) {
  if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter) {
    // Only Shift is looked at: Ctrl+Return still goes to the next match.
    if ((state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{}) {
      onPrevious();
    } else {
      onNext();
    }
    return true;
  }
  if (keyval == GDK_KEY_Escape) {
    onDone();
    return true;
  }
  return false;
}

void FindBarView::setLabel(const std::optional<std::string>& label, Announce announce) {
  // Equal labels stop here, so a repeated count is neither set nor announced a second time.
  if (label == label_) return;
  label_ = label;
  count_.set_text(label ? *label : std::string());
  count_.set_visible(label.has_value());
  // The count brings its own margins (3 before, 7 after); without it the field itself has to keep
  // 8 from the box's edge.
  field_.set_margin_end(label ? 0 : 8);
  if (label) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(field_.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, label->c_str(),
                                   -1);
  } else {
    gtk_accessible_reset_property(GTK_ACCESSIBLE(field_.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
  }
  if (label && announce == Announce::yes) onAnnounce(*label, 10);
}

void FindBarView::setWords(const std::string& words) {
  // Writing equal text again could move the cursor and the selection, so it is skipped.
  if (this->words() == words) return;
  // set_text signals the change before it returns, so raising the flag around this one call is
  // enough to keep onWordsChange quiet.
  settingWords_ = true;
  field_.set_text(words);
  settingWords_ = false;
}

std::string FindBarView::words() const { return field_.get_text(); }

// The qualifier is needed: inside the class the plain name finds this method, which hides the free
// function.
bool FindBarView::containsFocus() const { return window::containsFocus(*this); }

void FindBarView::focusField() {
  field_.grab_focus();
  // Selects the whole text, so that typing replaces the last search.
  field_.select_region(0, -1);
}

Gtk::SizeRequestMode FindBarView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void FindBarView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    minimum = natural = static_cast<int>(kFindBarHeight);
    return;
  }
  // A minimum of 0 lets the window get narrower than the parts' full width. The fixed numbers
  // below add up to 96, so with a Done of 60 the natural width is 156 plus the preferred box
  // width.
  minimum = 0;
  natural = static_cast<int>(12 + kFindBoxPreferredWidth + 4 + 28 + 4 + 28 + 8 + naturalSize(done_).width + 12);
}

void FindBarView::size_allocate_vfunc(int width, int height, int) {
  const double w = width;
  const double h = height;
  place(background_, {0, 0, w, h});
  place(hairline_, {0, h - 1, w, 1});
  const auto done = naturalSize(done_);
  const auto places = findBarPlaces(w, done.width);
  // The bottom point belongs to the hairline, so the parts are centred in the rest: a height of 44
  // gives 21.5, and the 28-point box runs from 7.5 to 35.5, with 7.5 left on either side.
  const double middle = h / 2 - 0.5;
  place(box_, {places.box.x, middle - kBoxHeight / 2, places.box.width, kBoxHeight});
  place(previous_, {places.previous.x, middle - kFindButtonSize / 2, kFindButtonSize, kFindButtonSize});
  place(next_, {places.next.x, middle - kFindButtonSize / 2, kFindButtonSize, kFindButtonSize});
  place(done_, {places.done.x, middle - done.height / 2, done.width, done.height});
}

}  // namespace velmora::window

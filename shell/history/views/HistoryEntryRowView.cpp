/*
 * Shows one visit as a time, a letter tile, a title and a host over a piece of its day's card. The
 * setters return early when nothing differs, and otherwise queue a new layout, a repaint or both.
 * Allocation measures the texts and stores the result of entryRowLayout in frames_, which painting
 * then reads, so a change that affects geometry must queue an allocation and not just a draw.
 * Clicks end in onOpen and menu requests in makeMenu, both supplied from outside and replaced by
 * prepareForReuse.
 */
#include "shell/history/views/HistoryEntryRowView.hpp"

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/CardSegment.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::history {
namespace {

const kit::KitClassInit::Data kEntryRowClass{GTK_ACCESSIBLE_ROLE_BUTTON, "historyentry", true};

}  // namespace

HistoryEntryRowView::HistoryEntryRowView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraHistoryEntryRow"),
      kit::KitClassInit(kEntryRowClass),
      shape_(shape),
      timeLabel_(kit::kBodyStyle, 400, kit::ColorToken::inkMuted, kit::TextLine::Digits::tabular),
      tile_(shape),
      titleLabel_(kit::kBodyStyle, 400, kit::ColorToken::ink),
      hostLabel_(kit::kBodyStyle, 400, kit::ColorToken::inkMuted) {
  set_name("history.entry");
  set_overflow(Gtk::Overflow::HIDDEN);
  // Lets the pointer pass through the tile to the row, which handles the clicks.
  tile_.set_can_target(false);
  timeLabel_.set_parent(*this);
  titleLabel_.set_parent(*this);
  hostLabel_.set_parent(*this);
  tile_.set_parent(*this);

  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) {
    isHovered_ = true;
    queue_draw();
  });
  motion->signal_leave().connect([this] {
    isHovered_ = false;
    queue_draw();
  });
  add_controller(motion);

  // Nothing happens on the press; the release decides, over the row or not.
  clicks_ = Gtk::GestureClick::create();
  // Button 0 makes the gesture listen to every button; by default it would hear just the primary
  // one. The secondary button acts on press, the others on release.
  clicks_->set_button(0);
  clicks_->signal_pressed().connect([this](int, double x, double y) {
    if (clicks_->get_current_button() == GDK_BUTTON_SECONDARY) showMenu(x, y);
  });
  clicks_->signal_released().connect(
      [this](int, double x, double y) { released(static_cast<int>(clicks_->get_current_button()), x, y); });
  add_controller(clicks_);

  // What assistive technologies' press sends.
  g_signal_connect_swapped(gobj(), "activate", G_CALLBACK(+[](HistoryEntryRowView* row) { row->onOpen(NewTab::no); }),
                           this);
  // Colours are looked up while painting, so a repaint is enough to pick up a new appearance.
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

// Children attached with set_parent have to be detached by hand before the row goes, including the
// menu if one was ever opened.
HistoryEntryRowView::~HistoryEntryRowView() {
  if (menu_) menu_->unparent();
  tile_.unparent();
  hostLabel_.unparent();
  titleLabel_.unparent();
  timeLabel_.unparent();
}

void HistoryEntryRowView::setText(const HistoryModel::RowText& text) {
  if (text == text_) return;
  text_ = text;
  timeLabel_.setText(text.time);
  titleLabel_.setText(text.title);
  hostLabel_.setText(text.host);
  tile_.update(browser::TabTile::letter(text.letter), false);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.label.c_str(), -1);
  // New texts have new widths, which move the host and change the room left for the title.
  queue_allocate();
}

// Being first shifts the contents down by one unit and both flags shape the card, so a change
// needs layout as well as paint.
void HistoryEntryRowView::setPlace(bool isFirst, bool isLast, double timeWidth) {
  if (isFirst == isFirst_ && isLast == isLast_ && timeWidth == timeWidth_) return;
  isFirst_ = isFirst;
  isLast_ = isLast;
  timeWidth_ = timeWidth;
  queue_allocate();
  queue_draw();
}

// Choosing a row changes its tint and accessible state but no geometry, so a repaint is enough.
void HistoryEntryRowView::setChosen(bool chosen) {
  if (chosen == isChosen_) return;
  isChosen_ = chosen;
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, chosen, -1);
  queue_draw();
}

void HistoryEntryRowView::follow(kit::Shape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  queue_allocate();
  queue_draw();
}

// The closures become ones that do nothing, not empty functions, because released and showMenu
// call them unchecked and an empty std::function throws. Text, place and the chosen state stay as
// they are; their setters compare against them for the next visit.
void HistoryEntryRowView::prepareForReuse() {
  isHovered_ = false;
  onOpen = [](NewTab) {};
  makeMenu = [] { return Glib::RefPtr<Gio::MenuModel>(); };
  if (menu_) menu_->popdown();
}

// A null model means there is no menu to show. The popover is created on first use and kept, while
// its model is fetched afresh at each opening.
void HistoryEntryRowView::showMenu(double x, double y) {
  const auto model = makeMenu();
  if (!model) return;
  if (!menu_) {
    menu_ = std::make_unique<Gtk::PopoverMenu>();
    kit::quietMenu(*menu_, "");
    menu_->set_has_arrow(false);
    menu_->set_parent(*this);
  }
  menu_->set_menu_model(model);
  const Gdk::Rectangle at(static_cast<int>(x), static_cast<int>(y), 1, 1);
  menu_->set_pointing_to(at);
  menu_->popup();
}

// The gesture can report a release outside the row, so the point is checked against its bounds: in
// a row 600 wide, x = 599 opens the visit and x = 600 does not.
void HistoryEntryRowView::released(int button, double x, double y) {
  if (button != GDK_BUTTON_PRIMARY && button != GDK_BUTTON_MIDDLE) return;
  if (x < 0 || y < 0 || x >= get_width() || y >= get_height()) return;
  const bool ctrl = (clicks_->get_current_event_state() & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType{};
  onOpen(button == GDK_BUTTON_MIDDLE || ctrl ? NewTab::yes : NewTab::no);
}

void HistoryEntryRowView::size_allocate_vfunc(int width, int height, int) {
  EntryRowInput in{{static_cast<double>(width), static_cast<double>(height), kit::deviceScaleOf(*this),
                    kit::cardRadius(shape_), isFirst_, isLast_}};
  // The time column's width comes from setPlace and not from this row's own text, so rows given
  // the same width line up their tiles and titles.
  in.timeWidth = timeWidth_;
  const kit::Size time = timeLabel_.textSize();
  const kit::Size title = titleLabel_.textSize();
  const kit::Size host = hostLabel_.textSize();
  in.timeHeight = time.height;
  in.titleWidth = title.width;
  in.titleHeight = title.height;
  in.hostWidth = host.width;
  in.hostHeight = host.height;
  frames_ = entryRowLayout(in);
  kit::place(timeLabel_, frames_.time);
  // The size is not used, but GTK wants a widget measured before it is allocated.
  kit::naturalSize(tile_);
  kit::place(tile_, frames_.tile);
  kit::place(titleLabel_, frames_.title);
  // A host with no width is taken out of drawing and is not allocated at all.
  hostLabel_.set_child_visible(!frames_.hostHidden);
  if (!frames_.hostHidden) kit::place(hostLabel_, frames_.host);
  // GTK needs a popover's parent to present it again during allocation, so that an open menu
  // follows the row.
  if (menu_) menu_->present();
}

void HistoryEntryRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  std::optional<kit::ColorToken> tint;
  // Chosen wins over hovered; with neither, the tint stays unset.
  if (isChosen_ || isHovered_) tint = isChosen_ ? kit::ColorToken::sidebar : kit::ColorToken::ground;
  kit::paintCardSegment(snapshot->gobj(), frames_, tint, kit::appearanceOf(*this));
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    // The menu is a surface of its own, drawn apart from the row.
    if (child != menu_.get()) snapshot_child(*child, snapshot);
  }
}

}  // namespace velmora::history

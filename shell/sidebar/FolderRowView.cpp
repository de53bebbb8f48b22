/*
 * Shows a folder as a chevron, a name and an optional figure, and lets the name be edited in
 * place. During a rename field_ holds an entry in place of the name and figure, and a gesture on
 * the window watches for clicks elsewhere; a non-null field_ is what marks the rename as running.
 * Return, Escape, lost focus, an outside click and leaving the window all lead to endRename, which
 * restores the row and then answers the callback once, with the typed text or, when cancelled,
 * with nothing.
 */
#include "shell/sidebar/FolderRowView.hpp"

#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/root.h>

#include <utility>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/CutOffTooltip.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/sidebar/RowLooks.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data folderRowClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-folder-row"};
const kit::TypeStyle folderNameStyle{kit::TypeStyle::Family::system, 13, 18, 500, 0};
const kit::TypeStyle folderFigureStyle{kit::TypeStyle::Family::plexMono, 12, 16, 500, 0};

}  // namespace

FolderRowView::FolderRowView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraFolderRowView"),
      SidebarRowView("VelmoraFolderRowView", folderRowClass, shape),
      figure_(folderFigureStyle, 500, kit::ColorToken::inkMuted, kit::TextLine::Digits::proportional,
              kit::TableRowText::Inset::none) {
  chevron_.set_pixel_size(12);
  chevron_.add_css_class(kit::tokenClass(kit::ColorToken::inkMuted));
  kit::styleLabel(name_, folderNameStyle, 500, kit::ColorToken::ink);
  name_.set_ellipsize(Pango::EllipsizeMode::END);
  name_.set_single_line_mode(true);
  name_.set_xalign(0);
  kit::tooltipWhenCutOff(*this, name_);
  figure_.set_visible(false);
  chevron_.set_parent(*this);
  name_.set_parent(*this);
  figure_.set_parent(*this);
  setChevron();
  // A row that leaves its window during a rename answers the typed text.
  signal_unrealize().connect([this] {
    if (field_) endRename(std::string(field_->get_text()));
  });
}

FolderRowView::~FolderRowView() {
  // Dropped first, so that nothing during the teardown can answer a rename into a caller that no
  // longer expects it.
  onNamed_ = nullptr;
  // The gesture sits on the window, not on this row, and its slot would go on calling into a row
  // that is gone.
  if (clickMonitor_ && monitored_ != nullptr) monitored_->remove_controller(clickMonitor_);
  if (field_) field_->unparent();
  chevron_.unparent();
  name_.unparent();
  figure_.unparent();
}

void FolderRowView::setChevron() {
  chevronSymbol_ = isOpen_ ? "chevron.down" : "chevron.right";
  chevron_.set_from_icon_name(kit::symbolIconName(chevronSymbol_));
}

void FolderRowView::show(const FolderRowContent& content) {
  if (name_.get_text().raw() != content.name) name_.set_text(content.name);
  if (content.isOpen != isOpen_) {
    isOpen_ = content.isOpen;
    setChevron();
  }
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_EXPANDED, isOpen_ ? TRUE : FALSE, -1);
  if (content.isResting != isResting_) {
    isResting_ = content.isResting;
    kit::styleLabel(name_, folderNameStyle, 500, isResting_ ? kit::ColorToken::inkMuted : kit::ColorToken::ink);
  }
  figure_.setText(content.figure.value_or(""));
  setAccessibleLabel(rowLabel(content.name, content.figure));
  const bool hasFigure = content.figure.has_value();
  if (hasFigure == hasFigure_) return;
  hasFigure_ = hasFigure;
  // During a rename the figure stays hidden whatever the content says; endRename shows it again
  // from hasFigure_.
  figure_.set_visible(hasFigure_ && !field_);
  queue_allocate();
}

bool FolderRowView::refusesPress(double x, double y) {
  // Reading the flag also clears it, so just one press is refused after a click that ended a
  // rename.
  if (std::exchange(pressEndedRename_, false)) return true;
  if (!field_) return false;
  // Presses inside the entry belong to text editing and must not act on the folder.
  const auto frame = kit::boundsIn(*field_, *this);
  return frame && sidebar::contains(*frame, {x, y});
}

Glib::RefPtr<Gio::MenuModel> FolderRowView::rowMenu() {
  if (field_) return {};
  return SidebarRowView::rowMenu();
}

void FolderRowView::beginRename(OnNamed onNamed) {
  // A second call during a rename, or a call on a row outside any window, returns without ever
  // answering its callback.
  if (field_ || get_root() == nullptr) return;
  field_ = std::make_unique<Gtk::Entry>();
  field_->set_text(name_.get_text());
  field_->set_has_frame(false);
  field_->set_name("sidebar.folderName");
  gtk_accessible_update_property(GTK_ACCESSIBLE(field_->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Folder name", -1);
  field_->set_parent(*this);
  onNamed_ = std::move(onNamed);
  namedByKey_.reset();

  field_->signal_activate().connect([this] {
    if (!field_) return;
    namedByKey_ = std::optional<std::string>(field_->get_text());
    endRename(*namedByKey_);
  });
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        if (keyval != GDK_KEY_Escape) return false;
        namedByKey_ = std::optional<std::string>();
        endRename(std::nullopt);
        return true;
      },
      false);
  field_->add_controller(keys);
  // Losing focus in any other way keeps the typed name.
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect([this] {
    // Focus may still be on its way to its new place when the leave signal comes, so the check
    // waits for the idle loop. By then the row may be gone, hence the token, or the rename may
    // have ended by a key, hence the test of field_.
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      if (alive.expired() || !field_) return;
      GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(field_->gobj()));
      GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
      // The focus of an entry rests on the text widget inside it, so a descendant counts as still
      // editing.
      if (focus != nullptr &&
          (focus == GTK_WIDGET(field_->gobj()) || gtk_widget_is_ancestor(focus, GTK_WIDGET(field_->gobj()))))
        return;
      endRename(std::string(field_->get_text()));
    });
  });
  field_->add_controller(focus);

  // Clicks anywhere in the window while renaming: inside the field edit on, elsewhere end the rename.
  if (auto* root = dynamic_cast<Gtk::Widget*>(get_root())) {
    clickMonitor_ = Gtk::GestureClick::create();
    clickMonitor_->set_button(0);
    // In the capture phase the window's gesture sees the press before the row does, so
    // pressEndedRename_ is already set when the row asks refusesPress. The gesture claims nothing,
    // and the press goes on to its target.
    clickMonitor_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    clickMonitor_->signal_pressed().connect([this, root](int, double, double) {
      // The event's own position, in the window's surface: the gesture's coordinates in the capture
      // phase are not reliably the root's.
      GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(clickMonitor_->gobj()));
      double sx = 0, sy = 0;
      if (event == nullptr || !gdk_event_get_position(event, &sx, &sy)) return;
      double dx = 0, dy = 0;
      // This is the offset of the window widget inside its surface, for example the room kept for
      // a shadow. Taking it off gives window coordinates, which are then converted to the row's
      // own.
      gtk_native_get_surface_transform(GTK_NATIVE(root->gobj()), &dx, &dy);
      graphene_point_t in, out;
      graphene_point_init(&in, static_cast<float>(sx - dx), static_cast<float>(sy - dy));
      if (!gtk_widget_compute_point(root->gobj(), gobj(), &in, &out)) return;
      clickedWhileRenaming(out.x, out.y);
    });
    root->add_controller(clickMonitor_);
    monitored_ = root;
  }

  name_.set_visible(false);
  figure_.set_visible(false);
  queue_allocate();
  // An entry without focus could never lose it, so a failed grab cancels at once; the callback is
  // already stored and is answered with no name.
  if (!field_->grab_focus()) {
    endRename(std::nullopt);
    return;
  }
  field_->select_region(0, -1);
}

void FolderRowView::clickedWhileRenaming(double x, double y) {
  if (!field_) return;
  const auto field = kit::boundsIn(*field_, *this);
  if (field && sidebar::contains(*field, {x, y})) return;
  // Read before endRename, which lets go of the gesture.
  const bool primary = clickMonitor_ && clickMonitor_->get_current_button() == GDK_BUTTON_PRIMARY;
  const bool insideRow = sidebar::contains(bounds(), {x, y});
  endRename(std::string(field_->get_text()));
  // A click elsewhere on this row only ends the rename; it neither opens nor closes the folder.
  pressEndedRename_ = insideRow && primary;
}

void FolderRowView::endRename(std::optional<std::string> name) {
  if (!field_) return;
  // Taken out of field_ before anything else, because unparenting can set off focus or unrealize
  // handlers; they find field_ empty and return, so the rename is not ended twice.
  std::unique_ptr<Gtk::Entry> field = std::move(field_);
  if (clickMonitor_ && monitored_ != nullptr) monitored_->remove_controller(clickMonitor_);
  clickMonitor_.reset();
  monitored_ = nullptr;
  field->unparent();
  name_.set_visible(true);
  figure_.set_visible(hasFigure_);
  queue_allocate();
  // Moved to a local and called last, when the row is back to its resting state, so the callback
  // may start another rename without its new callback being wiped.
  OnNamed onNamed = std::move(onNamed_);
  onNamed_ = nullptr;
  namedByKey_.reset();
  if (onNamed) onNamed(std::move(name));
}

void FolderRowView::layoutChildren(double width, double height) {
  const kit::Size chevron = kit::naturalSize(chevron_);
  // The chevron is centred on x = 18, so one 12 wide starts at 12.
  kit::place(chevron_, {18 - chevron.width / 2, (height - chevron.height) / 2, chevron.width, chevron.height});
  double nameEnd = width - 8;
  if (figure_.get_visible()) {
    const kit::Size figure = kit::naturalSize(figure_);
    kit::place(figure_, {width - 8 - figure.width, (height - figure.height) / 2, figure.width, figure.height});
    // In a row 240 wide, a figure of 20 starts at 212 and the name ends at 204, which makes it 168
    // wide from 36. Without a figure it ends at 232 and is 196 wide.
    nameEnd = width - 8 - figure.width - 8;
  }
  const double nameHeight = kit::naturalSize(name_).height;
  kit::place(name_, {36, (height - nameHeight) / 2, std::max(0.0, nameEnd - 36), nameHeight});
  if (field_) {
    // The entry may ask for more height than the row has, so it is held to the row. It takes the
    // full width up to the trailing margin, as the figure is hidden meanwhile.
    const double fieldHeight = std::min(height, kit::naturalSize(*field_).height);
    kit::place(*field_, {36, (height - fieldHeight) / 2, std::max(0.0, width - 8 - 36), fieldHeight});
  }
}

}  // namespace velmora::sidebar

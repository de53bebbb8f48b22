/*
 * Lays out, paints and takes clicks for one site's row, with two labels and a button as its direct
 * children. The setters store the site, its place and the choice, then queue an allocation, a
 * redraw or both. The allocation measures the children and turns the stored state into frames_,
 * which painting and click handling read afterwards. A change of text or place therefore has to
 * pass through size_allocate_vfunc before either is right again.
 */
#include "shell/privacy/views/SiteDataSiteRowView.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/CardSegment.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/TableRowLabel.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::privacy {
namespace {

const kit::KitClassInit::Data kSiteRowClass{GTK_ACCESSIBLE_ROLE_BUTTON, "sitedatasite", true};

// Half-open: the left and top edges count, the right and bottom ones don't. A button at x 489 that
// is 70 wide holds 489 but not 559.
bool holds(const kit::Rect& rect, double x, double y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

}  // namespace

SiteDataSiteRowView::SiteDataSiteRowView(const std::string& remove, kit::Shape shape)
    : Glib::ObjectBase("VelmoraSiteDataSiteRow"),
      kit::KitClassInit(kSiteRowClass),
      shape_(shape),
      removeButton_(remove, {kit::TextButton::Style::outlined, kit::TextButton::Size::regular(), shape,
                             "siteData.remove", false, kit::Tokens::Radius::radiusMd, false, kit::ColorToken::ground}) {
  set_name("siteData.site");
  // Clips the card to the row: where rows join, the card frame runs past the row's edge, and its
  // rounded corners there must not show.
  set_overflow(Gtk::Overflow::HIDDEN);
  kit::styleTableRowLabel(nameLabel_, kit::kBodyStyle, 500, kit::ColorToken::ink);
  kit::styleTableRowLabel(kindsLabel_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  nameLabel_.set_parent(*this);
  kindsLabel_.set_parent(*this);

  removeButton_.set_focusable(false);
  kit::hideFromAccessibility(removeButton_);
  // Reads onRemove at press time, so a closure set or dropped later takes effect; a copy made here
  // would stay the empty default.
  removeButton_.onPress = [this] { onRemove(); };
  removeButton_.set_parent(*this);

  // Nothing happens on the press; the release decides, over the row and off the button or not.
  clicks_ = Gtk::GestureClick::create();
  clicks_->set_button(GDK_BUTTON_PRIMARY);
  clicks_->signal_released().connect([this](int, double x, double y) { released(x, y); });
  add_controller(clicks_);

  // What assistive technologies' press sends.
  g_signal_connect_swapped(gobj(), "activate", G_CALLBACK(+[](SiteDataSiteRowView* row) { row->onRemove(); }), this);
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

SiteDataSiteRowView::~SiteDataSiteRowView() {
  // GTK expects children to be unparented before their parent is finalized, and these members are
  // destroyed only after this body.
  removeButton_.unparent();
  kindsLabel_.unparent();
  nameLabel_.unparent();
}

void SiteDataSiteRowView::setSite(const SiteDataRow& site) {
  if (site == site_) return;
  site_ = site;
  nameLabel_.set_text(site.site);
  kindsLabel_.set_text(site.kinds);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, site.removeSpoken.c_str(),
                                 GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, site.spoken.c_str(), -1);
  queue_allocate();
}

void SiteDataSiteRowView::setPlace(bool isFirst, bool isLast) {
  if (isFirst == isFirst_ && isLast == isLast_) return;
  isFirst_ = isFirst;
  isLast_ = isLast;
  // The place changes the frames as well as the painting, so a redraw alone would use the old card
  // shape.
  queue_allocate();
  queue_draw();
}

void SiteDataSiteRowView::setChosen(bool chosen) {
  if (chosen == isChosen_) return;
  isChosen_ = chosen;
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, chosen, -1);
  queue_draw();
}

void SiteDataSiteRowView::prepareForReuse() {
  // Empty lambdas rather than null: calling an empty std::function would throw.
  onChoose = [] {};
  onRemove = [] {};
}

void SiteDataSiteRowView::released(double x, double y) {
  // A release is delivered here even when the pointer has left the row since the press, so the
  // bounds are checked.
  if (x < 0 || y < 0 || x >= get_width() || y >= get_height()) return;
  if (holds(frames_.button, x, y)) return;
  onChoose();
}

void SiteDataSiteRowView::size_allocate_vfunc(int width, int height, int) {
  SiteRowInput in{{static_cast<double>(width), static_cast<double>(height), kit::deviceScaleOf(*this),
                   kit::cardRadius(shape_), isFirst_, isLast_}};
  in.button = kit::naturalSize(removeButton_);
  const kit::Size name = kit::tableRowLabelSize(nameLabel_);
  const kit::Size kinds = kit::tableRowLabelSize(kindsLabel_);
  in.nameWidth = name.width;
  in.nameHeight = name.height;
  in.kindsWidth = kinds.width;
  in.kindsHeight = kinds.height;
  frames_ = siteDataSiteRowLayout(in);
  kit::place(removeButton_, frames_.button);
  kit::place(kindsLabel_, frames_.kinds);
  kit::place(nameLabel_, frames_.name);
}

void SiteDataSiteRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // The card goes first, so that the children are drawn over it.
  kit::paintCardSegment(snapshot->gobj(), frames_, isChosen_ ? std::optional(kit::ColorToken::sidebar) : std::nullopt,
                        kit::appearanceOf(*this));
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    snapshot_child(*child, snapshot);
  }
}

}  // namespace velmora::privacy

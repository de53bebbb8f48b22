/*
 * Shows the model's rows in a scrolled list and keeps the two in step. A tracker runs `showRows`,
 * which passes a changed set of rows to the list along with a callback for the time column's
 * width; that width is measured on the first call and kept. Measuring and allocation go straight
 * to the scroller, which fills the whole widget.
 */
#include "shell/connections/views/ConnectionsView.hpp"

#include <algorithm>

#include "shell/connections/views/ConnectionsText.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietLabel.hpp"

namespace velmora::connections {
namespace {

const kit::KitClassInit::Data connectionsClass{GTK_ACCESSIBLE_ROLE_GROUP, "velmora-connections", false};

}  // namespace

ConnectionsView::ConnectionsView(ConnectionsModel& model, kit::Shape shape)
    : Glib::ObjectBase("VelmoraConnectionsView"), KitClassInit(connectionsClass), model_(model), shape_(shape) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Connections", -1);
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_has_frame(false);
  scroller_.set_child(list_);
  scroller_.set_parent(*this);
  follower_.emplace([this] { showRows(); });
}

ConnectionsView::~ConnectionsView() {
  // The tracker's callback uses the list and the shown rows, so it goes before the widgets are
  // taken apart.
  follower_.reset();
  scroller_.unset_child();
  scroller_.unparent();
}

void ConnectionsView::showRows() {
  const std::vector<ConnectionsRow>& rows = model_.rows().get();
  // An empty first set equals the initial `shownRows_`, so `loaded_` makes sure it still reaches
  // the list once.
  if (rows == shownRows_ && loaded_) return;
  shownRows_ = rows;
  loaded_ = true;
  list_.show(shownRows_, shape_, [this] { return timeWidth(); });
}

double ConnectionsView::timeWidth() {
  if (timeWidth_) return *timeWidth_;
  kit::QuietLabel measure;
  kit::styleLabel(measure, bodyStyle, bodyStyle.weight, kit::ColorToken::inkMuted, kit::TextLine::Digits::tabular);
  // Stays 0 when the model gives no samples.
  double widest = 0;
  for (const std::string& sample : model_.timeSamples()) {
    measure.set_text(sample);
    widest = std::max(widest, kit::textWidth(measure));
  }
  timeWidth_ = widest;
  return widest;
}

void ConnectionsView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                    int& minimumBaseline, int& naturalBaseline) const {
  scroller_.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
}

void ConnectionsView::size_allocate_vfunc(int width, int height, int baseline) {
  scroller_.size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

}  // namespace velmora::connections

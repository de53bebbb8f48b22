/*
 * Stacks the row views vertically and keeps them in step with the rows it is given. show() matches
 * each row to a view of its kind, fills it and asks for a new size; measuring and allocating then
 * both rely on rowHeight(), so the total that is requested agrees with the positions handed out.
 * rows_ owns the views while GTK holds them as children, so a view must be unparented before its
 * pointer goes.
 */
#include "shell/connections/views/ConnectionsListView.hpp"

#include <type_traits>

#include "shell/connections/views/ConnectionEntryRowView.hpp"
#include "shell/connections/views/ConnectionsDayRowView.hpp"
#include "shell/connections/views/ConnectionsLayout.hpp"
#include "shell/connections/views/ConnectionsTextRowView.hpp"

namespace velmora::connections {
namespace {

const kit::KitClassInit::Data listClass{GTK_ACCESSIBLE_ROLE_LIST, "velmora-connections-list", false};

// The words and colour of a text row.
ConnectionsRowText rowText(const ConnectionsRow& row) {
  // Day and entry rows end in the empty default; show() gives them their own views and does not
  // ask for their text.
  return std::visit(
      [](const auto& value) -> ConnectionsRowText {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, ConnectionsRow::Lead> || std::is_same_v<T, ConnectionsRow::Foot>)
          return {value.text, kit::ColorToken::inkMuted, std::nullopt};
        else if constexpr (std::is_same_v<T, ConnectionsRow::Notice>)
          return {value.text, kit::ColorToken::ink, std::nullopt};
        else if constexpr (std::is_same_v<T, ConnectionsRow::Empty>)
          return {value.title, kit::ColorToken::ink, value.detail};
        else
          return {};
      },
      row.value);
}

}  // namespace

ConnectionsListView::ConnectionsListView() : Glib::ObjectBase("VelmoraConnectionsListView"), KitClassInit(listClass) {
  set_name("connections.list");
  set_focusable(false);
  set_can_focus(false);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Connections", -1);
}

ConnectionsListView::~ConnectionsListView() {
  for (auto& row : rows_) row->unparent();
}

void ConnectionsListView::show(const std::vector<ConnectionsRow>& rows, kit::Shape shape,
                               const std::function<double()>& timeWidth) {
  // The views shown now wait to be reused by the rows of their kind, in order, as a table reuses its
  // row views by their identifiers.
  std::vector<std::unique_ptr<Gtk::Widget>> spare = std::move(rows_);
  // A moved-from vector has no promised content, so it is emptied explicitly before it is filled
  // again.
  rows_.clear();
  // Hands out the first spare view of the wanted type, or makes and parents a new one. A view that
  // was taken leaves a null pointer in spare, so it cannot be handed out twice. The arguments
  // reach only a newly made view.
  const auto take = [&]<class View, class... Arguments>(std::type_identity<View>, Arguments&&... arguments) -> View& {
    for (auto& kept : spare) {
      if (kept && dynamic_cast<View*>(kept.get()) != nullptr) {
        rows_.push_back(std::move(kept));
        return static_cast<View&>(*rows_.back());
      }
    }
    rows_.push_back(std::make_unique<View>(std::forward<Arguments>(arguments)...));
    rows_.back()->set_parent(*this);
    ++madeRows_;
    return static_cast<View&>(*rows_.back());
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ConnectionsRow& row = rows[i];
    if (const auto* day = std::get_if<ConnectionsRow::Day>(&row.value)) {
      take(std::type_identity<ConnectionsDayRowView>{}).setName(day->name);
    } else if (const auto* entry = std::get_if<ConnectionsRow::Entry>(&row.value)) {
      auto& view = take(std::type_identity<ConnectionEntryRowView>{}, shape);
      // A reused view still has the shape of its earlier showing, since take() passes the shape on
      // only when it constructs.
      view.follow(shape);
      view.update(entry->entry, entry->isFirst, entry->isLast, timeWidth());
    } else {
      auto& view = take(std::type_identity<ConnectionsTextRowView>{});
      view.setText(rowText(row));
      // The gap depends on the row above, so it is set again on every showing, even for a view
      // whose text stays the same.
      view.setGap(rowGap(rows, i));
    }
  }
  // Views that found no row are still children of the list and must be detached before spare
  // destroys them at the end.
  for (auto& left : spare)
    if (left) left->unparent();
  // The children follow the rows' order, for assistive technologies.
  for (std::size_t i = 1; i < rows_.size(); ++i) rows_[i]->insert_after(*this, *rows_[i - 1]);
  // The number and kinds of rows may have changed, and with them the total height.
  queue_resize();
}

int ConnectionsListView::rowHeight(std::size_t index, int width) const {
  int minimum = 0;
  int natural = 0;
  int baseline = 0;
  rows_[index]->measure(Gtk::Orientation::VERTICAL, width, minimum, natural, baseline, baseline);
  return natural;
}

void ConnectionsListView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                        int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    // No width of its own is requested; the rows take whatever width the list is given.
    minimum = natural = 0;
    return;
  }
  // A day with two entries needs 46 + 60 + 59 points plus the 24 below, 189 in all. Without a
  // given width, forSize is -1 and goes on to the rows as it is.
  int total = static_cast<int>(bottomInset);
  for (std::size_t i = 0; i < rows_.size(); ++i) total += rowHeight(i, forSize);
  minimum = natural = total;
}

void ConnectionsListView::size_allocate_vfunc(int width, int, int) {
  int top = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Measured at the same width the row is then given, so wrapped text gets the height it asked
    // for. The list's own height is not consulted.
    const int height = rowHeight(i, width);
    rows_[i]->size_allocate(Gtk::Allocation(0, top, width, height), -1);
    top += height;
  }
}

}  // namespace velmora::connections

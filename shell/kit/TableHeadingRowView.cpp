/*
 * Shows one heading label in a table row, in capitals on screen but named to assistive
 * technologies by the text as written. configure stores the text and the first-row flag, and the
 * next allocation passes that flag to the table's frame function to place the label.
 */
#include "shell/kit/TableHeadingRowView.hpp"

#include <glib.h>

#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/TableRowLabel.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data kHeadingRowClass{GTK_ACCESSIBLE_ROLE_HEADING, "tableheading", false};
const TypeStyle kHeadingStyle{TypeStyle::Family::system, 11, 14, 600, 0.04};

std::string upperCased(const std::string& text) {
  // g_utf8_strup returns a newly allocated string, so it is copied into out before being freed.
  gchar* upper = g_utf8_strup(text.c_str(), -1);
  std::string out = upper ? upper : text;
  g_free(upper);
  return out;
}

}  // namespace

TableHeadingRowView::TableHeadingRowView(std::string_view name, LabelFrame frame)
    : Glib::ObjectBase("VelmoraTableHeadingRow"), KitClassInit(kHeadingRowClass), frame_(frame) {
  set_name(Glib::ustring(std::string(name)));
  styleTableRowLabel(label_, kHeadingStyle, 600, ColorToken::inkMuted);
  label_.set_parent(*this);
  set_can_target(false);
}

// The label was attached by hand with set_parent, so it must be detached by hand before the widget
// goes.
TableHeadingRowView::~TableHeadingRowView() { label_.unparent(); }

void TableHeadingRowView::configure(const std::string& text, bool isFirst) {
  // Checked apart from the text, because the flag alone can move the label within its frame.
  if (isFirst != isFirst_) {
    isFirst_ = isFirst;
    queue_allocate();
  }
  if (text == text_) return;
  text_ = text;
  label_.set_text(upperCased(text));
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
  queue_allocate();
}

void TableHeadingRowView::size_allocate_vfunc(int width, int, int) {
  const double labelHeight = std::ceil(naturalSize(label_).height);
  place(label_, frame_(width, deviceScaleOf(*this), isFirst_, labelHeight));
}

}  // namespace velmora::kit

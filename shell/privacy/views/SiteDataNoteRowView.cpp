/*
 * Shows one line of text as a table row: the row hands its text to a single child label and, on
 * each allocation, places that label by the sheet's shared layout figures.
 */
#include "shell/privacy/views/SiteDataNoteRowView.hpp"

#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/TableRowLabel.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/privacy/views/SiteDataLayout.hpp"

namespace velmora::privacy {
namespace {

const kit::KitClassInit::Data kNoteRowClass{GTK_ACCESSIBLE_ROLE_LABEL, "sitedatanote", false};

}  // namespace

SiteDataNoteRowView::SiteDataNoteRowView()
    : Glib::ObjectBase("VelmoraSiteDataNoteRow"), kit::KitClassInit(kNoteRowClass) {
  set_name("siteData.note");
  kit::styleTableRowLabel(label_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  label_.set_parent(*this);
  set_can_target(false);
}

// GTK needs a child attached with set_parent to be unparented before its parent is finalized.
SiteDataNoteRowView::~SiteDataNoteRowView() { label_.unparent(); }

void SiteDataNoteRowView::setText(const std::string& text) {
  if (label_.get_text().raw() == text) return;
  label_.set_text(text);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
  // A new text can change the label's natural size, which size_allocate_vfunc then measures again.
  queue_allocate();
}

void SiteDataNoteRowView::size_allocate_vfunc(int width, int, int) {
  const double labelHeight = std::ceil(kit::naturalSize(label_).height);
  kit::place(label_, siteDataNoteLabelFrame(width, kit::deviceScaleOf(*this), labelHeight));
}

}  // namespace velmora::privacy

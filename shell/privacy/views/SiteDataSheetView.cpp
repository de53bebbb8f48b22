#include "shell/privacy/views/SiteDataSheetView.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "shell/base/RequiredHooks.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/TableChoice.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/privacy/views/SiteDataHeadingRowView.hpp"
#include "shell/privacy/views/SiteDataNoteRowView.hpp"
#include "shell/privacy/views/SiteDataSiteRowView.hpp"
#include "shell/requests/FailureNotice.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::privacy {
namespace {

const kit::KitClassInit::Data kSheetClass{GTK_ACCESSIBLE_ROLE_GROUP, "sitedata", false};
const kit::TypeStyle kTitle{kit::TypeStyle::Family::system, 15, 20, 600};
constexpr int kHeadingKind = 0;
constexpr int kSiteKind = 1;
constexpr int kNoteKind = 2;
// Where the arrows or a removal put the choice is said at high priority: it is where the user is now.
constexpr int kHighPriority = 90;

kit::TextButton::Options buttonOptions(kit::TextButton::Style style, kit::Shape shape, const char* identifier) {
  return {style, kit::TextButton::Size::regular(), shape, identifier,
          false, kit::Tokens::Radius::radiusMd,    false, kit::ColorToken::ground};
}

// The removal goes on when the sheet closes; what it could not remove is told on the sheet's window
// while that is open, else on the window the sheet stands over. The list read again after it shows
// what is still stored.
base::Task<void> removeThenTell(base::Task<SiteDataFailures> removal, requests::FailureNotice notice,
                                std::string failed) {
  const SiteDataFailures failures = co_await std::move(removal);
  if (failures.empty()) co_return;
  notice.show({std::move(failed), "The list shows what is still stored. Try again."});
}

}  // namespace

// The glass and the field inside the search box, placed by the sheet's layout.
SiteDataSheetView::SiteDataSheetView(SiteData& model, kit::Shape shape, Announce announce)
    : Glib::ObjectBase("VelmoraSiteDataSheetView"),
      kit::KitClassInit(kSheetClass),
      model_(model),
      shape_(shape),
      announce_(std::move(announce)),
      words_(core::siteDataWords()),
      titleLabel_(kit::newHeadingLabel()),
      box_(shape, "siteData.field", words_.search),
      table_(*this),
      removeAllButton_(words_.removeAll, buttonOptions(kit::TextButton::Style::outlined, shape, "siteData.removeAll")),
      doneButton_(words_.done, buttonOptions(kit::TextButton::Style::primary, shape, "siteData.done")) {
  base::requireHooks("SiteDataSheetView", {{"announce", bool(announce_)}});
  set_name("siteData.content");
  add_css_class(kit::tokenClass(kit::ColorToken::ground));

  titleLabel_->set_text(words_.title);
  kit::styleLabel(*titleLabel_, kTitle, 600, kit::ColorToken::ink);
  titleLabel_->set_single_line_mode(true);
  titleLabel_->set_ellipsize(Pango::EllipsizeMode::END);
  titleLabel_->set_xalign(0);

  kit::styleLabel(subtitle_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  subtitle_.set_text(words_.line);
  subtitle_.set_single_line_mode(true);
  subtitle_.set_ellipsize(Pango::EllipsizeMode::END);
  subtitle_.set_xalign(0);

  field().property_text().signal_changed().connect([this] { model_.search(field().get_text()); });
  box_.onKey = [this](guint keyval, Gdk::ModifierType state) { return keyPressed(keyval, state); };

  table_.set_name("siteData.table");
  gtk_accessible_update_property(GTK_ACCESSIBLE(table_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, words_.title.c_str(),
                                 -1);

  kit::styleLabel(emptyLabel_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  emptyLabel_.set_wrap(true);
  emptyLabel_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  emptyLabel_.set_xalign(0);
  emptyLabel_.set_visible(false);

  removeAllButton_.onPress = [this] { confirmRemoveAll(); };
  doneButton_.onPress = [this] { onDone(); };
  // Return closes the sheet wherever the keyboard is, unless the control there takes it.
  auto returnKey = Gtk::EventControllerKey::create();
  returnKey->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        if (keyval != GDK_KEY_Return && keyval != GDK_KEY_KP_Enter && keyval != GDK_KEY_ISO_Enter) return false;
        onDone();
        return true;
      },
      false);
  add_controller(returnKey);

  // In the order assistive technologies read them: the title, its line, the search field, then the
  // table or the text shown instead of it (only one of them shows), and the buttons. The frames keep
  // them apart, so the drawing order does not matter.
  titleLabel_->set_parent(*this);
  subtitle_.set_parent(*this);
  box_.set_parent(*this);
  table_.set_parent(*this);
  emptyLabel_.set_parent(*this);
  removeAllButton_.set_parent(*this);
  doneButton_.set_parent(*this);

  tracker_.emplace([this] { update(); });
}

SiteDataSheetView::~SiteDataSheetView() {
  tracker_.reset();
  confirmation_.reset();
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void SiteDataSheetView::focusField() { box_.focusField(); }

// ---- Following the model.

void SiteDataSheetView::update() {
  const auto contents =
      makeSiteDataSheetRows(model_.list(), model_.siteCount(), model_.query(), words_,
                            [](const std::string& query) { return std::string(core::siteDataNoMatch(query)); });
  if (contents.rows != rows_) {
    const auto change = siteChoiceAfterChange(rows_, selection_, contents.rows, removing_);
    removing_.reset();
    rows_ = contents.rows;
    selection_ = change.choice;
    table_.reloadData();
    if (selection_) {
      table_.scrollRowToVisible(*selection_);
      // The row that took the removed one's place is the one the user is on now.
      if (change.notice) announce_(rows_[*selection_].site.site + ", " + rows_[*selection_].site.spoken, kHighPriority);
    }
  }
  const std::string empty = contents.emptyText.value_or("");
  if (emptyLabel_.get_text().raw() != empty) emptyLabel_.set_text(empty);
  emptyLabel_.set_visible(contents.emptyText.has_value());
  table_.set_visible(!contents.emptyText.has_value());
  const bool any = model_.siteCount() > 0;
  removeAllButton_.set_sensitive(any);
  queue_allocate();
}

void SiteDataSheetView::choose(std::optional<std::size_t> row) {
  if (row == selection_) return;
  const auto shown = std::exchange(selection_, row);
  // A group's first site brings its heading into view with it.
  kit::moveTableChoice<SiteDataSiteRowView>(
      table_, shown, row, [this](std::size_t at) { return rows_[at - 1].kind == SiteDataSheetRow::Kind::heading; });
}

void SiteDataSheetView::moveChoice(int delta) {
  const auto moved = movedSiteChoice(rows_, selection_, delta);
  if (!moved) return;
  choose(moved);
  // Said also when the choice stays at an end, so the user hears where it is.
  announce_(rows_[*moved].site.site + ", " + rows_[*moved].site.spoken, kHighPriority);
}

void SiteDataSheetView::removeRow(std::size_t row) {
  if (row >= rows_.size() || !rows_[row].isSite()) return;
  removing_ = SiteDataRemoval{rows_[row].key(), siteAfterRemoval(rows_, row)};
  // The data goes even when the sheet closes meanwhile; the choice moves once the list shows it gone.
  base::spawn(removeThenTell(model_.removeSite(rows_[row].site.site, rows_[row].group), requests::FailureNotice(*this),
                             "Velmora couldn't remove all the data of " + rows_[row].site.site));
}

void SiteDataSheetView::confirmRemoveAll() {
  auto* window = dynamic_cast<Gtk::Window*>(get_root());
  if (model_.siteCount() < 1 || window == nullptr || requests::WindowSheets::of(*window).hasSheet()) return;
  const auto count = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(model_.siteCount(), 0, std::numeric_limits<std::uint32_t>::max()));
  const auto texts = core::siteDataRemoveAll(count);
  confirmation_ = std::make_unique<requests::AlertSheet>(
      requests::AlertSheet::Texts{texts.title,
                                  texts.detail,
                                  {texts.confirm, texts.cancel},
                                  nullptr,
                                  requests::AlertSheet::Texts::Default::destructive});
  confirmation_->show(*window, [this](std::optional<std::size_t> button) {
    focusField();
    if (button == 0)
      base::spawn(removeThenTell(model_.removeAll(), requests::FailureNotice(*this),
                                 "Velmora couldn't remove all website data"));
  });
}

// ---- Rows.

double SiteDataSheetView::heightOfRow(std::size_t row) const {
  const auto& shown = rows_[row];
  switch (shown.kind) {
    case SiteDataSheetRow::Kind::heading:
      return siteDataHeadingHeight(shown.isFirst);
    case SiteDataSheetRow::Kind::site:
      return siteDataSiteHeight(shown.isFirst);
    case SiteDataSheetRow::Kind::note:
      return kSiteDataNoteHeight;
  }
  return 0;
}

int SiteDataSheetView::kindOfRow(std::size_t row) const {
  switch (rows_[row].kind) {
    case SiteDataSheetRow::Kind::heading:
      return kHeadingKind;
    case SiteDataSheetRow::Kind::site:
      return kSiteKind;
    case SiteDataSheetRow::Kind::note:
      return kNoteKind;
  }
  return kNoteKind;
}

std::unique_ptr<Gtk::Widget> SiteDataSheetView::makeRow(int kind) {
  if (kind == kHeadingKind) return std::make_unique<SiteDataHeadingRowView>();
  if (kind == kSiteKind) return std::make_unique<SiteDataSiteRowView>(words_.remove, shape_);
  return std::make_unique<SiteDataNoteRowView>();
}

void SiteDataSheetView::configureRow(Gtk::Widget& widget, std::size_t row) {
  const auto& shown = rows_[row];
  switch (shown.kind) {
    case SiteDataSheetRow::Kind::heading:
      static_cast<SiteDataHeadingRowView&>(widget).configure(shown.text, shown.isFirst);
      return;
    case SiteDataSheetRow::Kind::note:
      static_cast<SiteDataNoteRowView&>(widget).setText(shown.text);
      return;
    case SiteDataSheetRow::Kind::site:
      break;
  }
  auto& view = static_cast<SiteDataSiteRowView&>(widget);
  view.prepareForReuse();
  view.setSite(shown.site);
  view.setPlace(shown.isFirst, shown.isLast);
  view.setChosen(selection_ == row);
  // The row asks the table where it is when it is clicked: it may show another site by then.
  view.onChoose = [this, &view] {
    if (const auto at = rowOf(view)) choose(at);
  };
  view.onRemove = [this, &view] {
    if (const auto at = rowOf(view)) removeRow(*at);
  };
}

std::optional<std::size_t> SiteDataSheetView::rowOf(const Gtk::Widget& widget) const {
  for (const std::size_t row : table_.madeRows()) {
    if (table_.rowWidget(row) == &widget) return row;
  }
  return std::nullopt;
}

// ---- Keys.

bool SiteDataSheetView::keyPressed(guint keyval, Gdk::ModifierType state) {
  switch (keyval) {
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      moveChoice(1);
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      moveChoice(-1);
      return true;
    case GDK_KEY_BackSpace:
      // Ctrl+Backspace removes the chosen site; without one it deletes in the field as usual.
      if (!kit::holdsOnly(state, Gdk::ModifierType::CONTROL_MASK) || !selection_ || field().isComposing()) return false;
      removeRow(*selection_);
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      onDone();
      return true;
    case GDK_KEY_Escape:
      // Keys of an input method's composition are the input method's.
      if (field().isComposing()) return false;
      if (!field().get_text().empty()) {
        field().set_text("");
        model_.search("");
      } else {
        onDone();
      }
      return true;
    default:
      return false;
  }
}

// ---- Layout.

void SiteDataSheetView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                      int& minimumBaseline, int& naturalBaseline) const {
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? 600 : 520;
  minimumBaseline = naturalBaseline = -1;
}

void SiteDataSheetView::size_allocate_vfunc(int width, int height, int) {
  SiteDataSheetInput in;
  in.width = width;
  in.height = height;
  in.scale = kit::deviceScaleOf(*this);
  in.titleHeight = std::ceil(kit::naturalSize(*titleLabel_).height);
  in.subtitleHeight = std::ceil(kit::naturalSize(subtitle_).height);
  if (emptyLabel_.get_visible()) {
    int minimum = 0, natural = 0, minBase = 0, natBase = 0;
    emptyLabel_.measure(Gtk::Orientation::VERTICAL, std::max(0, width - 44), minimum, natural, minBase, natBase);
    in.emptyHeight = natural;
  }
  in.removeAll = kit::naturalSize(removeAllButton_);
  in.done = kit::naturalSize(doneButton_);
  frames_ = siteDataSheetLayout(in);
  kit::place(*titleLabel_, frames_.title);
  kit::place(subtitle_, frames_.subtitle);
  kit::naturalSize(box_);
  kit::place(box_, frames_.box);
  if (table_.get_visible()) kit::place(table_, frames_.table);
  if (emptyLabel_.get_visible()) kit::place(emptyLabel_, frames_.empty);
  kit::place(removeAllButton_, frames_.removeAll);
  kit::place(doneButton_, frames_.done);
}

void SiteDataSheetView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const kit::Rect all{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  kit::painting::fill(snapshot->gobj(), all, 0,
                      kit::Tokens::resolve(kit::ColorToken::ground, kit::appearanceOf(*this)));
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    snapshot_child(*child, snapshot);
  }
}

}  // namespace velmora::privacy

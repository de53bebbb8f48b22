/*
 * Shows a tab's history page and keeps it in step with a shared model. Changes come in through the
 * tracker: update() compares the model with the copies last shown (rows, words, selection, line)
 * and passes on the differences, and the table is answered from those copies, not from the model.
 * Input goes the other way: keys, row menus and scrolling ask the model or the store for a change,
 * and the page follows when update() next runs. The copies can therefore lag behind the model, and
 * code that takes a row number from the model to the table has to allow for that.
 */
#include "shell/history/views/HistoryView.hpp"

#include <gdkmm/clipboard.h>
#include <gdkmm/contentprovider.h>
#include <glibmm/main.h>
#include <gtkmm/snapshot.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/history/AddressClipboard.hpp"
#include "shell/history/views/HistoryDayRowView.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TableChoice.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/requests/StoreChangeNotice.hpp"

namespace velmora::history {
namespace {

const kit::KitClassInit::Data kPageClass{GTK_ACCESSIBLE_ROLE_GROUP, "historypage", false};
const kit::TypeStyle kHeading{kit::TypeStyle::Family::system, 15, 20, 600};
// Handed to the table as empty space under its last row, and taken off its content height again in
// loadMoreIfNeeded(); both uses must keep the same value.
constexpr double kBottomInset = 64;
// kindOfRow() and makeRow() must agree on these, because configureRow() casts the widget by the
// row's type without a check.
constexpr int kDayKind = 0;
constexpr int kEntryKind = 1;

// The display's clipboard, offered the address as a link and as text at once.
class DisplayClipboard final : public AddressClipboard {
 public:
  explicit DisplayClipboard(Glib::RefPtr<Gdk::Clipboard> clipboard) : clipboard_(std::move(clipboard)) {}
  // Offers are gathered in kinds_ and reach the display in writeText(), so the order is clear(),
  // writeUrl(), writeText(); a link written last would stay behind.
  void clear() override { kinds_.clear(); }
  void writeUrl(const std::string& address) override {
    // Each line of a text/uri-list ends in a carriage return and a line feed, even when there is
    // one address. The bytes object copies the text, so this local may go.
    const std::string link = address + "\r\n";
    kinds_.push_back(Gdk::ContentProvider::create("text/uri-list", Glib::Bytes::create(link.data(), link.size())));
  }
  void writeText(const std::string& text) override {
    kinds_.push_back(
        Gdk::ContentProvider::create("text/plain;charset=utf-8", Glib::Bytes::create(text.data(), text.size())));
    // The same text under the bare type as well, for receivers that do not ask for the one with a
    // charset.
    kinds_.push_back(Gdk::ContentProvider::create("text/plain", Glib::Bytes::create(text.data(), text.size())));
    clipboard_->set_content(Gdk::ContentProvider::create(kinds_));
  }

 private:
  Glib::RefPtr<Gdk::Clipboard> clipboard_;
  std::vector<Glib::RefPtr<Gdk::ContentProvider>> kinds_;
};

}  // namespace

std::string historyLineText(const HistoryModel::Line& line) {
  switch (line.kind) {
    case HistoryModel::Line::Kind::noHistory:
      return "Pages you visit appear here.";
    case HistoryModel::Line::Kind::unreadable:
      return "Velmora can't read its history right now. It tries again the next time it opens.";
    case HistoryModel::Line::Kind::nothingFound:
      return "Velmora found nothing for \u201c" + line.words + "\u201d in your history.";
  }
  // Reached by no named kind; it gives a value outside the enum an empty line.
  return {};
}

HistoryView::HistoryView(std::shared_ptr<HistoryModel> model, std::uint64_t tabID, kit::Shape shape)
    : Glib::ObjectBase("VelmoraHistoryView"),
      kit::KitClassInit(kPageClass),
      model_(std::move(model)),
      tabID_(tabID),
      shape_(shape),
      titleLabel_(kit::newHeadingLabel()),
      clearButton_("Clear history\u2026",
                   {kit::TextButton::Style::outlined, kit::TextButton::Size::regular(), shape, "history.clear", false,
                    kit::Tokens::Radius::radiusMd, true, kit::ColorToken::raised}),
      box_(shape, "history.field", "Search history"),
      table_(*this) {
  set_name("history");
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "History", -1);

  titleLabel_->set_text("History");
  kit::styleLabel(*titleLabel_, kHeading, 600, kit::ColorToken::ink);
  titleLabel_->set_single_line_mode(true);
  titleLabel_->set_ellipsize(Pango::EllipsizeMode::END);
  titleLabel_->set_xalign(0);
  // The heading's frame starts 2 points left of the column and ends 2 points right of it, and
  // these margins bring the text back: with the column at 80 the frame is at 78 and the text at
  // 80. The message line does the same.
  titleLabel_->set_margin_start(2);
  titleLabel_->set_margin_end(2);

  clearButton_.onPress = [this] {
    // The window may put a sheet over the page; it runs once this press has ended.
    Glib::signal_idle().connect_once(sigc::track_obj([this] { onClear(); }, *this));
  };

  // Every change of the text starts a search, Escape's emptying included. settingText_ keeps the
  // constructor's own set_text() from starting one.
  field().property_text().signal_changed().connect(sigc::track_obj(
      [this] {
        if (settingText_) return;
        base::spawn(model_->search(field().get_text()), lifetime_);
      },
      field()));
  box_.onKey = [this](guint keyval, Gdk::ModifierType state) { return keyPressed(keyval, state); };

  kit::styleLabel(lineLabel_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  lineLabel_.set_wrap(true);
  lineLabel_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  lineLabel_.set_xalign(0);
  lineLabel_.set_margin_start(2);
  lineLabel_.set_margin_end(2);
  lineLabel_.set_visible(false);

  table_.set_name("history.table");
  gtk_accessible_update_property(GTK_ACCESSIBLE(table_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "History", -1);
  table_.setBottomInset(kBottomInset);
  table_.onScroll = [this] { loadMoreIfNeeded(); };

  // Bottom to top, as they overlap: the table, the message line, the heading, the button, the box.
  table_.set_parent(*this);
  lineLabel_.set_parent(*this);
  titleLabel_->set_parent(*this);
  clearButton_.set_parent(*this);
  box_.set_parent(*this);

  // A tab that comes back to its history page finds the words it searched for.
  settingText_ = true;
  field().set_text(model_->words.peek());
  settingText_ = false;

  installActions();
  // Comes last, since update() reaches into the table, the labels, the button and the field, which
  // must be set up by then.
  tracker_.emplace([this] { update(); });
}

HistoryView::~HistoryView() {
  // Tracking ends first, so that no update() reaches a page whose children are being taken away.
  // GTK leaves it to a widget to unparent the children it took with set_parent().
  tracker_.reset();
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

// Rows take the new shape when they are next made or configured; nothing is redrawn here.
void HistoryView::follow(kit::Shape shape) { shape_ = shape; }

void HistoryView::focusField() { box_.focusField(); }

// One width for the time in every row, so that tiles and titles line up down the page. It is the
// widest of the model's sample times, each rounded up: samples of 52.3 and 58.1 points give 59.
// Measured at the first call and kept for the life of the view.
double HistoryView::timeWidth() {
  if (!timeWidth_) {
    double widest = 0;
    for (const auto& time : model_->sampleTimes()) {
      widest = std::max(
          widest, std::ceil(kit::TextLine(*this, time, kit::kBodyStyle, 400, kit::TextLine::Digits::tabular).width()));
    }
    timeWidth_ = widest;
  }
  return *timeWidth_;
}

// ---- Following the model.

void HistoryView::update() {
  const auto& rows = model_->rows.get();
  const auto& words = model_->words.get();
  const auto selection = model_->selection.get();
  if (rows != shownRows_) {
    // Has to be worked out before shownWords_ is overwritten further down.
    const bool sameWords = words == shownWords_;
    // True when the old rows are an unchanged beginning of the new ones under the same words: 30
    // rows shown and 50 now, with the first 30 equal. One differing old row, a shorter list or a
    // first load from empty takes the full reload instead.
    const bool appended = !shownRows_.empty() && shownRows_.size() < rows.size() && sameWords &&
                          std::equal(shownRows_.begin(), shownRows_.end(), rows.begin());
    // Replaced before the table is told, because the table's questions about count, height and
    // content are answered from shownRows_.
    shownRows_ = rows;
    // The selection is drawn afresh by the rows made for the new list.
    shownSelection_ = selection;
    if (appended) {
      table_.noteNumberOfRowsChanged();
    } else {
      table_.reloadData();
      // Results for other words start at the top; a reload under the same words, as after a
      // removal, asks for no scrolling.
      if (!sameWords) table_.scrollToTop();
    }
    queue_allocate();
  }
  shownWords_ = words;
  // Does nothing when the rows changed above, as shownSelection_ already equals the selection
  // there.
  applySelection(selection);

  const auto& line = model_->line.get();
  // Spoken and laid out on a change alone, so an update caused by something else does not repeat
  // the sentence.
  if (line != shownLine_) {
    shownLine_ = line;
    if (!line) {
      lineLabel_.set_text("");
      lineLabel_.set_visible(false);
    } else {
      const std::string text = historyLineText(*line);
      lineLabel_.set_text(text);
      lineLabel_.set_visible(true);
      announce(text);
    }
    queue_allocate();
  }

  const bool closed = model_->isClosed.get();
  const auto hasHistory = model_->hasHistory.get();
  // While it is not yet known whether there is history, the button stays usable; a known "no" or a
  // closed model disables it.
  clearButton_.set_sensitive(!closed && hasHistory.value_or(true));
  field().set_sensitive(!closed);
  // A scroll that came while the view was behind the model read nothing; it is weighed now.
  loadMoreIfNeeded();
}

void HistoryView::applySelection(std::optional<std::size_t> row) {
  if (row == shownSelection_) return;
  // The new choice is stored before the table moves, so a row configured during the scrolling
  // already compares itself with the new value.
  const auto shown = std::exchange(shownSelection_, row);
  // A day's first visit brings its heading into view with it.
  kit::moveTableChoice<HistoryEntryRowView>(table_, shown, row, [this](std::size_t at) {
    return std::holds_alternative<HistoryModel::DayRow>(shownRows_[at - 1]);
  });
}

// Called after scrolling, after each update and after each allocation, so a list too short to
// scroll still gets its next page.
void HistoryView::loadMoreIfNeeded() {
  // Until the view has followed the model's latest rows, the heights it knows are those of the
  // rows before them: a page that arrived this turn would look like an empty list.
  if (tracker_ && tracker_->isPending()) return;
  if (!model_->canLoadMore()) return;
  // With 2064 points of content the rows take 2000. Showing 400 points from 1300 leaves 2000 -
  // 1700 = 300 below, less than 400, so more is read; from 1200 exactly 400 are left and nothing
  // is. Rows that do not fill the view give a negative rest and also load.
  const double rowsHeight = table_.contentHeight() - kBottomInset;
  const double visibleBottom = table_.visibleTop() + table_.visibleHeight();
  // Less than one visible height of rows left below what shows.
  if (table_.visibleHeight() > rowsHeight - visibleBottom) base::spawn(model_->loadMore(), lifetime_);
}

// ---- Rows.

double HistoryView::heightOfRow(std::size_t row) const {
  if (const auto* entry = std::get_if<HistoryModel::EntryRow>(&shownRows_[row])) {
    return entryRowHeight(entry->firstOfDay);
  }
  // Row 0 is the page's first heading and is 38 high; later headings are 46. The row must be below
  // numberOfRows(), as the index is not checked.
  return dayRowHeight(row == 0);
}

int HistoryView::kindOfRow(std::size_t row) const {
  return std::holds_alternative<HistoryModel::EntryRow>(shownRows_[row]) ? kEntryKind : kDayKind;
}

std::unique_ptr<Gtk::Widget> HistoryView::makeRow(int kind) {
  if (kind == kDayKind) return std::make_unique<HistoryDayRowView>();
  return std::make_unique<HistoryEntryRowView>(shape_);
}

// Fills a new or reused widget, so everything that depends on the row is set again each time, the
// callbacks included.
void HistoryView::configureRow(Gtk::Widget& widget, std::size_t row) {
  if (const auto* day = std::get_if<HistoryModel::DayRow>(&shownRows_[row])) {
    static_cast<HistoryDayRowView&>(widget).configure(day->name, row == 0);
    return;
  }
  const auto& entry = std::get<HistoryModel::EntryRow>(shownRows_[row]);
  auto& view = static_cast<HistoryEntryRowView&>(widget);
  view.prepareForReuse();
  view.follow(shape_);
  view.setText(model_->rowText(entry.entry));
  view.setPlace(entry.firstOfDay, entry.lastOfDay, timeWidth());
  // An empty selection equals no row number, so without a choice each row is drawn unchosen.
  view.setChosen(shownSelection_ == row);
  // The callbacks hold their own copy, because entry points into shownRows_, which a later
  // update() replaces while the row may still be on screen.
  const std::string address = entry.entry.url;
  view.onOpen = [this, address](NewTab newTab) { open(address, newTab); };
  view.makeMenu = [this, address]() -> Glib::RefPtr<Gio::MenuModel> { return rowMenu(address); };
}

// ---- Keys and actions.

bool HistoryView::keyPressed(guint keyval, Gdk::ModifierType state) {
  // True means the key has been used here; false leaves it to the search field, which has the
  // keyboard focus throughout.
  switch (keyval) {
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: {
      // With a modifier held the arrows are the field's own (selecting, moving the cursor).
      if (!kit::holdsOnly(state)) return false;
      const int step = keyval == GDK_KEY_Down || keyval == GDK_KEY_KP_Down ? 1 : -1;
      if (const auto label = model_->moveSelection(step)) announce(*label);
      // Used even when the selection could not move, so the arrow never shifts the text cursor
      // instead.
      return true;
    }
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      // Control is looked for among whatever modifiers are held, so Ctrl+Shift+Return also asks
      // for a new tab.
      openSelected((state & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType{} ? NewTab::yes : NewTab::no);
      return true;
    case GDK_KEY_Escape:
      if (!kit::holdsOnly(state)) return false;
      // Keys of an input method's composition are the input method's.
      if (field().isComposing()) return false;
      // Emptying the text fires the change handler, which searches for the empty words. In an
      // empty field the key is used up without a new search.
      if (!field().get_text().empty()) field().set_text("");
      return true;
    case GDK_KEY_Menu:
    case GDK_KEY_F10:
      // The modifier check concerns F10 alone; the menu key opens the menu whatever is held.
      if (keyval == GDK_KEY_F10 && !kit::holdsOnly(state, Gdk::ModifierType::SHIFT_MASK)) return false;
      if (auto* row = chosenRow()) {
        // A key press has no pointer position, so the menu opens at the row's middle: (400, 20.5)
        // in a row of 800 by 41.
        row->showMenu(row->get_width() / 2.0, row->get_height() / 2.0);
        return true;
      }
      return false;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      // Without this check a plain Delete meant for the search text could take a visit out of
      // history.
      if (!kit::holdsOnly(state, Gdk::ModifierType::SHIFT_MASK)) return false;
      if (const auto selection = model_->selection.peek()) {
        if (const auto entry = model_->entry(*selection)) {
          remove(entry->url);
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

void HistoryView::openSelected(NewTab newTab) {
  const auto selection = model_->selection.peek();
  if (!selection) return;
  if (const auto entry = model_->entry(*selection)) open(entry->url, newTab);
}

void HistoryView::open(const std::string& address, NewTab newTab) {
  // The waiting call below carries its own copy of the parsed address, and track_obj drops it if
  // the page is destroyed first.
  const auto url = browser::Url::parse(address);
  if (!url) return;
  // The window may take this page away when it opens the address; it does so once the event that
  // asked has been handled.
  Glib::signal_idle().connect_once(sigc::track_obj([this, url = *url, newTab] { onOpen(url, newTab); }, *this));
}

void HistoryView::copyAddress(const std::string& address) {
  DisplayClipboard clipboard(get_clipboard());
  // Qualified because the member of the same name hides the free function. The local clipboard
  // object may go afterwards, as the display's clipboard keeps the offered content.
  history::copyAddress(address, clipboard);
}

void HistoryView::remove(const std::string& address) {
  // The list changes only once the store has let the page go; a failure is told on the window.
  base::spawn(requests::changeThenTell(model_->edits().remove(address), requests::FailureNotice(*this),
                                       {"Velmora couldn't remove the page from History", "It is still in History."}),
              lifetime_);
}

void HistoryView::perform(HistoryRowAction action, const std::string& address) {
  switch (action) {
    case HistoryRowAction::openInNewTab:
      open(address, NewTab::yes);
      return;
    case HistoryRowAction::copyAddress:
      copyAddress(address);
      return;
    case HistoryRowAction::remove:
      remove(address);
      return;
  }
}

Glib::RefPtr<Gio::Menu> HistoryView::rowMenu(const std::string& address) {
  const auto item = [&](HistoryRowAction action, const char* name) {
    auto made = Gio::MenuItem::create(Glib::ustring(std::string(historyRowActionName(action))), "");
    // The prefix and the name must match the group and actions set up in installActions(). The
    // address travels as the string target, so one action serves every row.
    made->set_action_and_target(std::string("history.") + name, Glib::Variant<Glib::ustring>::create(address));
    return made;
  };
  auto menu = Gio::Menu::create();
  auto top = Gio::Menu::create();
  top->append_item(item(HistoryRowAction::openInNewTab, "open-in-new-tab"));
  top->append_item(item(HistoryRowAction::copyAddress, "copy-address"));
  // Removal gets a section of its own, which sets it apart from the harmless items above.
  auto bottom = Gio::Menu::create();
  bottom->append_item(item(HistoryRowAction::remove, "remove-from-history"));
  menu->append_section(top);
  menu->append_section(bottom);
  return menu;
}

void HistoryView::installActions() {
  actions_ = Gio::SimpleActionGroup::create();
  const auto add = [this](const char* name, HistoryRowAction action) {
    actions_->add_action_with_parameter(
        name, Glib::VARIANT_TYPE_STRING, [this, action](const Glib::VariantBase& parameter) {
          // A menu item without an address text does nothing.
          if (!parameter.is_of_type(Glib::VARIANT_TYPE_STRING)) return;
          const auto address = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(parameter).get();
          perform(action, address);
        });
  };
  add("open-in-new-tab", HistoryRowAction::openInNewTab);
  add("copy-address", HistoryRowAction::copyAddress);
  add("remove-from-history", HistoryRowAction::remove);
  // GTK looks for an action from the widget that shows the menu upwards through its parents, so
  // rows inside the table find the group here.
  insert_action_group("history", actions_);
}

HistoryEntryRowView* HistoryView::chosenRow() {
  const auto selection = model_->selection.peek();
  // The selection comes from the model, which may already hold rows the table has not been told
  // of; the last test keeps such a number away from the table.
  if (!selection || !model_->entry(*selection) || *selection >= table_.numberOfRows()) return nullptr;
  // Scrolling comes first, since a row out of view may have no widget to return.
  table_.scrollRowToVisible(*selection);
  return dynamic_cast<HistoryEntryRowView*>(table_.rowWidget(*selection));
}

void HistoryView::announce(const std::string& text) { onAnnounce(text); }

// ---- Layout.

void HistoryView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  // Asks for no space of its own, so the page never keeps the window from shrinking; -1 means no
  // baseline.
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void HistoryView::size_allocate_vfunc(int width, int height, int) {
  HistoryPageInput in;
  in.width = width;
  in.height = height;
  in.scale = kit::deviceScaleOf(*this);
  in.button = kit::naturalSize(clearButton_);
  in.titleHeight = std::ceil(kit::naturalSize(*titleLabel_).height);
  const auto column = historyColumn(width, in.scale);
  if (lineLabel_.get_visible()) {
    int minimum = 0, natural = 0, minBase = 0, natBase = 0;
    // Measured at the width the line is later given, 4 more than the column (644 for 640); another
    // width could wrap to a different number of lines. A hidden line leaves lineHeight at 0.
    lineLabel_.measure(Gtk::Orientation::VERTICAL, static_cast<int>(column.width + 4), minimum, natural, minBase,
                       natBase);
    in.lineHeight = natural;
  }
  frames_ = historyPageLayout(in);
  kit::place(clearButton_, frames_.clearButton);
  kit::place(*titleLabel_, frames_.title);
  // Called for the measuring alone: GTK expects a widget to be measured before it is allocated.
  kit::naturalSize(box_);
  kit::place(box_, frames_.box);
  kit::place(table_, frames_.table);
  if (lineLabel_.get_visible()) kit::place(lineLabel_, frames_.line);
  // A taller page can show past the loaded rows without any scrolling.
  loadMoreIfNeeded();
}

void HistoryView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Children are drawn in the order they were given their parent, so the message line comes out
  // over the table.
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    snapshot_child(*child, snapshot);
  }
}

}  // namespace velmora::history

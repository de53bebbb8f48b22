/*
 * Runs one window's side of Nests: it switches the shown Nest, opens the switcher and the two
 * panels in one host, and turns their callbacks into coroutines on the Nest list. Work on the list
 * is spawned on the list's lifetime, so closing the window does not end it; code that touches the
 * window after a wait first checks the window's own token. The list calls back to reload tabs and
 * to report a deleted Nest. Two trackers follow the model and the list, one to remember the shown
 * Nest, the other to keep the actions current.
 */
#include "shell/nests/views/NestsInWindow.hpp"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>

#include <algorithm>
#include <chrono>

#include "shell/base/Log.hpp"
#include "shell/base/RequiredHooks.hpp"
#include "shell/browser/CoreAdapters.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/nests/views/NestSwitcherView.hpp"
#include "shell/nests/views/NewNestPanel.hpp"
#include "shell/storage/PlainFailure.hpp"

namespace velmora::nests {

NestsInWindow::NestsInWindow(browser::BrowserModel& model, Nests& nests, NestPanelHost& panels, Gtk::Window& window,
                             kit::Shape shape, Hooks hooks)
    : model_(model), nests_(nests), panels_(panels), window_(window), shape_(shape), hooks_(std::move(hooks)) {
  // Checked before anything is wired, since the methods call these hooks without testing them.
  base::requireHooks("NestsInWindow", {{"showActivePage", bool(hooks_.showActivePage)},
                                       {"focusPage", bool(hooks_.focusPage)},
                                       {"closeOtherPanels", bool(hooks_.closeOtherPanels)},
                                       {"nestHeader", bool(hooks_.nestHeader)},
                                       {"revealNestHeader", bool(hooks_.revealNestHeader)},
                                       {"setHeaderOpen", bool(hooks_.setHeaderOpen)},
                                       {"windowModels", bool(hooks_.windowModels)},
                                       {"tabBytes", bool(hooks_.tabBytes)},
                                       {"forgetClosedTab", bool(hooks_.forgetClosedTab)}});
  panels_.onClose = [this] { hooks_.setHeaderOpen(false); };
  // Reading the Nest ID inside the tracker is what records a switch, so switchToNest has no call
  // of its own for it.
  remembering_.emplace([this] { nests_.rememberShownNest(model_.nestID()); });
}

NestsInWindow::~NestsInWindow() {
  // Both trackers hold this. By declaration order alone, lifetime_ and question_ would be
  // destroyed while the trackers still ran.
  remembering_.reset();
  enabling_.reset();
}

void NestsInWindow::switchToNest(const std::string& id) {
  // An unknown ID is dropped, which covers a Nest deleted while its row was still on show.
  if (!nests_.nest(id) || id == model_.nestID()) return;
  model_.showNest(id);
  // The model changes first, because the hooks act on the active tab, which must already be the
  // new Nest's.
  hooks_.showActivePage();
  hooks_.focusPage();
}

std::map<std::string, std::string> NestsInWindow::nestFigures() const {
  std::map<std::string, std::string> figures;
  const std::vector<const browser::BrowserModel*> models = hooks_.windowModels();
  for (const Nest& nest : nests_.list()) {
    std::vector<browser::TabUse> uses;
    // A Nest's tabs can be spread over several windows, so its figure is made from all of them.
    for (const browser::BrowserModel* model : models)
      for (const browser::TabRef& tab : model->tabsInNest(nest.id))
        uses.emplace_back(hooks_.tabBytes(tab->id), tab->restState.peek());
    // A Nest that yields no figure gets no entry, so readers of the map must expect missing IDs.
    if (std::optional<std::string> figure = browser::nestFigureOfTabs(uses)) figures.emplace(nest.id, *figure);
  }
  return figures;
}

bool NestsInWindow::keepsOpen(double x, double y) const {
  // A press on the header has to find the switcher still up: had it closed already, toggleSwitcher
  // would open it again. Hence the header's area counts as keeping the panel open.
  Gtk::Widget* header = hooks_.nestHeader();
  if (header == nullptr || header->get_root() == nullptr || !header->is_visible()) return false;
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(header->gobj(), GTK_WIDGET(window_.gobj()), &bounds)) return false;
  // The right and bottom edges are outside: a header at x 10 with width 200 takes 10 up to just
  // under 210.
  return x >= bounds.origin.x && y >= bounds.origin.y && x < bounds.origin.x + bounds.size.width &&
         y < bounds.origin.y + bounds.size.height;
}

void NestsInWindow::show(std::unique_ptr<NestPanelView> panel) {
  // The header moves into view before the host uses it as the panel's anchor. Panels opened by an
  // action can come here with the sidebar hidden, and then the anchor is null.
  if (hooks_.nestHeader() != nullptr) hooks_.revealNestHeader();
  panels_.show(std::move(panel), hooks_.nestHeader(), [this](double x, double y) { return keepsOpen(x, y); });
}

void NestsInWindow::toggleSwitcher() {
  // The panel's type is the only record that the switcher is open, so a press while another Nest
  // panel shows goes on to open the switcher.
  if (dynamic_cast<NestSwitcherView*>(panels_.panel()) != nullptr) {
    panels_.close(FocusReturn::yes);
    return;
  }
  if (hooks_.nestHeader() == nullptr) return;  // not while the sidebar is hidden
  hooks_.closeOtherPanels();
  auto switcher =
      std::make_unique<NestSwitcherView>(nests_.list(), model_.nestID(), nestFigures(), nests_.isEditable(), shape_);
  switcher->onPick = [this](const SwitcherChoice& choice) { pickNest(choice); };
  show(std::move(switcher));
  // Set after the switcher is shown, so that a close of an earlier panel, which clears the open
  // look, cannot undo it.
  hooks_.setHeaderOpen(true);
}

void NestsInWindow::pickNest(const SwitcherChoice& choice) {
  switch (choice.kind) {
    case SwitcherChoice::Kind::newNest:
      showNestPanel(NestPanelKind::newNest);
      break;
    case SwitcherChoice::Kind::editNests:
      showNestPanel(NestPanelKind::settings);
      break;
    case SwitcherChoice::Kind::nest:
      // Focus is not returned, as switchToNest gives it to the new Nest's page.
      panels_.close(FocusReturn::no);
      switchToNest(choice.nestID);
      break;
  }
}

void NestsInWindow::showNestPanel(NestPanelKind kind) {
  // Checked here as well as in updateActions, because the switcher's choices arrive without
  // passing through an action.
  if (!nests_.isEditable()) return;
  hooks_.closeOtherPanels();
  if (kind == NestPanelKind::newNest) {
    // No Nest is left out of the names here, so every existing name counts as taken. The settings
    // panel below leaves out its own Nest, whose name may stay.
    auto panel = std::make_unique<NewNestPanel>(nests_.otherNames(std::nullopt), shape_);
    NewNestPanel* shown = panel.get();
    panel->onCancel = [this] { panels_.close(FocusReturn::yes); };
    panel->onCreate = [this, shown](const std::string& name, NestLoginsChoice logins) {
      // The coroutine captures nothing and takes all it needs as parameters: those are kept in its
      // frame, while captures would be lost with the closure when onCreate returns.
      auto adding = [](NestsInWindow& self, std::weak_ptr<const void> alive, NewNestPanel* asked, std::string name,
                       NestLoginsChoice logins) -> base::Task<void> {
        StorageAnswer<Nest> added = co_await self.nests_.add(name, logins);
        // Tested before self is used again. If the window closed meanwhile, the Nest stays added
        // and nothing here is touched.
        if (alive.expired()) co_return;
        // The panel may be gone after the wait, so its pointer is only compared until the host
        // confirms that it still shows that one.
        const bool stillShown = self.panels_.panel() == asked;
        if (!added) {
          // The panel stays with what the user typed and says why, so that they can try again.
          if (stillShown) asked->creatingFailed("Velmora couldn't add the Nest. " + plainFailure(added.error()));
          co_return;
        }
        if (stillShown) self.panels_.close(FocusReturn::no);
        self.switchToNest(added->id);
      };
      base::spawn(adding(*this, lifetime_.token(), shown, name, logins), nests_.lifetime());
    };
    show(std::move(panel));
    return;
  }
  const std::optional<Nest> nest = nests_.nest(model_.nestID());
  if (!nest) return;
  // The last Nest cannot be deleted: with one in the list the panel gets NestDeletable::no, with
  // two or more yes.
  auto panel = std::make_unique<NestSettingsPanel>(
      *nest, nests_.otherNames(nest->id), nests_.list().size() > 1 ? NestDeletable::yes : NestDeletable::no, shape_);
  // The callbacks keep this ID, so they act on the Nest the panel was opened for even if the
  // window shows another by then.
  const std::string id = nest->id;
  panel->onCancel = [this] { panels_.close(FocusReturn::yes); };
  panel->onSave = [this, id](const std::string& name, NestLoginsChoice logins) {
    panels_.close(FocusReturn::yes);
    // Takes the list alone and nothing of the window, so it needs no token after the wait.
    auto saving = [](Nests& nests, std::string id, std::string name, NestLoginsChoice logins) -> base::Task<void> {
      co_await nests.save(id, name, logins);
    };
    base::spawn(saving(nests_, id, name, logins), nests_.lifetime());
  };
  panel->onDeleteData = [this, id] { confirmDeleteNestData(id); };
  panel->onDeleteNest = [this, id] { confirmDeleteNest(id); };
  show(std::move(panel));
}

std::size_t NestsInWindow::tabsInEveryWindow(const std::string& id) const {
  std::size_t count = 0;
  for (const browser::BrowserModel* model : hooks_.windowModels()) count += model->tabsInNest(id).size();
  return count;
}

void NestsInWindow::ask(const Question& question, std::function<void()> confirmed) {
  // A question of the window's own, as every other: a dialog named by its question, each button
  // named once. Deleting loses what the question is about, so Cancel is the default.
  requests::AlertSheet::Texts texts{question.message, question.informative, {question.confirm, "Cancel"}};
  texts.firstButton = requests::AlertSheet::Texts::Default::destructive;
  // An index into the buttons above: 0 confirms, 1 is Cancel.
  texts.defaultButton = 1;
  if (question_) question_->withdraw();
  question_ = std::make_unique<requests::AlertSheet>(std::move(texts));
  std::weak_ptr<const void> alive = lifetime_.token();
  question_->show(window_, [this, alive, confirmed = std::move(confirmed)](std::optional<std::size_t> button) {
    if (alive.expired()) return;
    // The ended question is let go a turn later, after its completion has returned.
    Glib::signal_idle().connect_once([this, alive] {
      // By this turn question_ may hold a newer question, which is still shown and must stay.
      if (!alive.expired() && question_ && !question_->isShown()) question_.reset();
    });
    // An empty answer never equals 0, so a question that ends without a button counts as Cancel.
    if (button == 0U) confirmed();
  });
}

void NestsInWindow::confirmDeleteNestData(const std::string& id) {
  const std::optional<Nest> nest = nests_.nest(id);
  // The Nest is looked up at the press, so one already gone from the list asks nothing.
  if (!nest || window_.get_root() == nullptr) return;
  ask(deleteKeptLoginsQuestion(nest->name), [this, id] { deleteNestDataConfirmed(id); });
}

void NestsInWindow::deleteNestDataConfirmed(const std::string& id) {
  auto deleting = [](NestsInWindow& self, std::weak_ptr<const void> alive, std::string id) -> base::Task<void> {
    const bool deleted = co_await self.nests_.deleteKeptLogins(id);
    // The row hides only once the logins are really gone; a failure leaves it to be tried again.
    if (!deleted || alive.expired()) co_return;
    // Looked up after the wait, since the panel that asked may have been closed.
    if (auto* panel = dynamic_cast<NestSettingsPanel*>(self.panels_.panel())) panel->keptDataDeleted();
  };
  base::spawn(deleting(*this, lifetime_.token(), id), nests_.lifetime());
}

void NestsInWindow::confirmDeleteNest(const std::string& id) {
  const std::optional<Nest> nest = nests_.nest(id);
  if (!nest || window_.get_root() == nullptr) return;
  // The tabs of all windows are counted, as the Nest goes from each: 3 here and 2 in another
  // window make 5.
  const Question question =
      deleteNestQuestion(nest->name, tabsInEveryWindow(id), deletionTakesLogins(*nest, nests_.list()));
  ask(question, [this, id] { deleteNestConfirmed(id); });
}

void NestsInWindow::deleteNestConfirmed(const std::string& id) {
  panels_.close(FocusReturn::no);
  // This removes the Nest from the list only; the window's tabs go in nestDeleted.
  auto deleting = [](Nests& nests, std::string id) -> base::Task<void> { co_await nests.remove(id); };
  base::spawn(deleting(nests_, id), nests_.lifetime());
}

base::Task<void> NestsInWindow::reloadNestTabs(std::string nestID) {
  // The list's operation waits for the window's part without holding the window: a window that
  // closes meanwhile ends its part, and the operation goes on to the next window.
  base::Completion done;
  base::spawn(reloadInWindow(nestID, done), lifetime_);
  co_await done;
}

base::Task<void> NestsInWindow::reloadInWindow(std::string nestID, base::Completion done) {
  // The destructor finishes the completion on a return, on an exception and when the frame is
  // destroyed with the window. Without it reloadNestTabs could wait forever.
  struct Finish {
    base::Completion completion;
    ~Finish() { completion.finish(); }
  } finish{done};
  const auto started = std::chrono::steady_clock::now();
  std::vector<browser::TabId> rested = co_await model_.restTabsInNest(nestID);
  // The active tab may be among those just rested, so its page is put on screen again; the focus
  // is left alone.
  hooks_.showActivePage();
  if (!rested.empty()) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    log::nests.info("reloaded {} tabs in a Nest's new store in {} ms", rested.size(), ms);
  }
}

void NestsInWindow::nestDeleted(const std::string& deleted, const std::string& next) {
  // Read before removeNest, which can move the model on to the next Nest.
  const bool wasShown = model_.nestID() == deleted;
  for (browser::TabId id : model_.removeNest(deleted, next)) hooks_.forgetClosedTab(id);
  hooks_.showActivePage();
  // A window that showed another Nest keeps its focus where it was.
  if (wasShown) hooks_.focusPage();
}

void NestsInWindow::scrollIntoView(Gtk::ScrolledWindow& scroller, Gtk::Widget& widget) {
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(scroller.gobj()), &bounds)) return;
  const Glib::RefPtr<Gtk::Adjustment> adjustment = scroller.get_vadjustment();
  // Measured from the scroller's visible top edge, so a negative top lies above the view. In a
  // view 400 high, a widget from 380 to 420 scrolls down by 20; one at -15 scrolls up by 15.
  const double top = bounds.origin.y;
  const double bottom = top + bounds.size.height;
  if (top < 0)
    adjustment->set_value(adjustment->get_value() + top);
  else if (bottom > scroller.get_height())
    adjustment->set_value(adjustment->get_value() + bottom - scroller.get_height());
}

void NestsInWindow::installActions(Gio::ActionMap& actions) {
  // Its state is the number of the Nest on screen, so the Nests menu marks that Nest's item.
  showNest_ = Gio::SimpleAction::create("show-nest", Glib::VARIANT_TYPE_INT32, Glib::Variant<int>::create(0));
  // With a handler connected, activation does not set the state by itself. updateActions does so
  // from the model, so a refused number leaves the mark where it was.
  showNest_->signal_activate().connect([this](const Glib::VariantBase& value) {
    const int number = Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(value).get();
    const std::vector<std::string> ids = nests_.ids();
    // Numbers count from 1: with five Nests, 3 picks index 2, while 0 and 6 do nothing.
    if (number >= 1 && number <= static_cast<int>(ids.size())) switchToNest(ids[static_cast<std::size_t>(number - 1)]);
  });
  auto step = [this](velmora_interface::TabStep direction) {
    std::optional<std::string> next = core::adjacentNest(nests_.ids(), model_.nestID(), direction);
    if (next) switchToNest(*next);
  };
  nextNest_ = Gio::SimpleAction::create("show-next-nest");
  nextNest_->signal_activate().connect([step](const Glib::VariantBase&) { step(velmora_interface::TabStep::next); });
  previousNest_ = Gio::SimpleAction::create("show-previous-nest");
  previousNest_->signal_activate().connect(
      [step](const Glib::VariantBase&) { step(velmora_interface::TabStep::previous); });
  newNest_ = Gio::SimpleAction::create("new-nest");
  newNest_->signal_activate().connect([this](const Glib::VariantBase&) { showNestPanel(NestPanelKind::newNest); });
  editNests_ = Gio::SimpleAction::create("edit-nests");
  editNests_->signal_activate().connect([this](const Glib::VariantBase&) { showNestPanel(NestPanelKind::settings); });
  for (const auto& action : {showNest_, nextNest_, previousNest_, newNest_, editNests_}) actions.add_action(action);
  // Started last, because updateActions uses all five actions.
  enabling_.emplace([this] { updateActions(); });
}

void NestsInWindow::updateActions() {
  // Nothing of the window's own is offered while a page fills the screen.
  const browser::TabRef active = model_.activeTab();
  // A window without an active tab counts as free.
  const bool free = !(active && active->isFullScreen.get());
  const bool several = nests_.list().size() > 1;
  showNest_->set_enabled(free && !nests_.list().empty());
  nextNest_->set_enabled(free && several);
  previousNest_->set_enabled(free && several);
  newNest_->set_enabled(free && nests_.isEditable());
  editNests_->set_enabled(free && nests_.isEditable());
  const std::vector<std::string> ids = nests_.ids();
  const auto shown = std::find(ids.begin(), ids.end(), model_.nestID());
  // The second of three Nests gives 2. A shown Nest missing from the list gives 0, which show-nest
  // does not accept as a choice.
  const int number = shown == ids.end() ? 0 : static_cast<int>(shown - ids.begin()) + 1;
  showNest_->set_state(Glib::Variant<int>::create(number));
}

}  // namespace velmora::nests

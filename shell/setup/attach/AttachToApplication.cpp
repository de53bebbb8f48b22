/*
 * Connects the one setup model to the application. The model reaches windows through callbacks
 * installed here, and these ask for the current windows at each call, so windows opened or closed
 * later are taken into account. The import actions start the model's import and share one enabling
 * rule, while the launch step decides separately whether the first-run setup appears.
 */
#include "shell/setup/attach/AttachToApplication.hpp"

#include <giomm/actiongroup.h>
#include <giomm/simpleaction.h>

#include <array>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/base/RunMode.hpp"
#include "shell/base/Task.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/run/Run.hpp"
#include "shell/setup/ImportCommand.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/attach/SetupWindow.hpp"
#include "shell/sidebar/PinnedTabs.hpp"

namespace velmora::setup {

namespace {

// Editability is tested first, so a list that can't be edited counts as notEditable whatever it
// says about remembering its Nest.
NestKeeping keepingOf(const nests::Nests& nests) {
  if (!nests.isEditable()) return NestKeeping::notEditable;
  return nests.remembersShownNest() ? NestKeeping::onDisk : NestKeeping::inMemory;
}

}  // namespace

void attachToApplication(Gio::ActionMap& application, run::Run& run) {
  SetupModel& model = *run.setup;
  const auto faces = run.windows.as<SetupWindow>();
  // False tells the model that there was no window to lay the card over.
  model.onShow = [&run, faces](SetupModel& shown) {
    const std::vector<SetupWindow*> windows = faces();
    if (windows.empty()) return false;
    windows.front()->showCard(shown, run.settings.shape.peek());
    return true;
  };
  model.frontWindow = [faces]() -> browser::BrowserModel* {
    const std::vector<SetupWindow*> windows = faces();
    return windows.empty() ? nullptr : &windows.front()->model();
  };
  model.windows = [faces] {
    std::vector<browser::BrowserModel*> models;
    for (SetupWindow* window : faces()) models.push_back(&window->model());
    return models;
  };
  model.addPinned = [&run](std::vector<std::pair<browser::Url, std::string>> pages) { run.pinnedTabs->add(pages); };
  // The window is matched by the address of its model, and the given pointer is never
  // dereferenced. With windows A and B and B's model given, only B switches; with null or the
  // model of a window already gone, the front one does. Without windows nothing happens.
  model.onShowNest = [faces](const std::string& id, browser::BrowserModel* in) {
    const std::vector<SetupWindow*> windows = faces();
    for (SetupWindow* window : windows) {
      if (&window->model() == in) return window->switchToNest(id);
    }
    if (!windows.empty()) windows.front()->switchToNest(id);
  };
  model.onReadNow = [&run] { run.readMemoryNow(); };

  constexpr std::array<std::pair<const char*, Browser>, 3> commands{{{"import-from-arc", Browser::arc},
                                                                     {"import-from-chrome", Browser::chrome},
                                                                     {"import-from-safari", Browser::safari}}};
  // The front browser window comes forward when the command starts; without one, a new window opens
  // (it comes to the front by itself).
  auto* group = dynamic_cast<Gio::ActionGroup*>(&application);
  auto bringForward = [faces, group] {
    const std::vector<SetupWindow*> windows = faces();
    if (!windows.empty()) {
      windows.front()->bringForward();
    } else if (group != nullptr) {
      group->activate_action("new-window");
    }
  };
  std::vector<Glib::RefPtr<Gio::SimpleAction>> actions;
  // The handler copies the browser and the bringForward callback but refers to the model, which
  // therefore has to outlive the actions.
  for (const auto& [name, browser] : commands) {
    auto action = Gio::SimpleAction::create(name);
    action->signal_activate().connect(
        [&model, browser, bringForward](const Glib::VariantBase&) { startImport(model, browser, bringForward); });
    application.add_action(action);
    actions.push_back(action);
  }
  // The follower holds its own references to the actions and gives all three the same answer, so
  // the commands switch on and off together.
  run.followers.emplace_back([&run, actions] {
    const bool enabled = importsMayStart(run);
    for (const auto& action : actions) action->set_enabled(enabled);
  });
}

bool importsMayStart(run::Run& run) { return is<state::Closed>(run.setup->state()) && run.nests->isEditable(); }

void startSetupIfDue(run::Run& run) {
  SetupModel& model = *run.setup;
  // The saved flag, the way Nests are kept and the run mode together decide; only the recording
  // case below changes the flag.
  const FirstRun decision =
      firstRunDecision(run.settings.setupShown.peek(), keepingOf(*run.nests), base::runModeFromEnvironment());
  switch (decision) {
    case FirstRun::none:
      return;
    case FirstRun::runAndRecord:
      // Written before anything shows: a crash during the setup never brings it back.
      run.settings.setupShown.set(true);
      log::setup.notice("the first-run setup runs");
      break;
    case FirstRun::runWithoutRecording:
      log::setup.notice("the first-run setup runs, in memory, writing nothing");
      break;
  }
  base::spawn(model.show(Browser::arc, Pass::firstRun), model.lifetime());
}

}  // namespace velmora::setup

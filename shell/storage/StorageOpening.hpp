#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/storage/KeyringAccess.hpp"
#include "shell/storage/ProfileLock.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora::settings {
class Settings;
}

namespace velmora {

// Where this run keeps its store.
enum class StorageLocation { file, memory };

// What the opening at launch needs, fixed on the main thread before it starts.
struct StorageOpeningPlan {
  StorageLocation location = StorageLocation::file;
  StorageDate now;
  // Visits before this go at the opening ("keepHistory" setting).
  StorageDate historyBefore;
  // Connection-log rows started before this go at the opening (30 days).
  StorageDate connectionsBefore;
  // The folder that holds the program's "velmora" folder ($XDG_DATA_HOME).
  std::string dataHome;
  // Why this run could not hold the profile, when it could not: a store on file then stays closed
  // and nothing in the folder is touched.
  std::optional<ProfileRefusal> refused;
  // The program's folder as the launch resolved it (its real path), used as it is so that the
  // database lies beside the lock and the website data even when a link on the way changes; when
  // empty, the opening resolves it from `dataHome` itself.
  std::string folder;
};

// Opens the store once per launch, on the storage queue as its first work item: reads or makes
// the database key, opens the database (moving an unreadable one aside and starting anew), prunes
// old history and connection rows, marks connections an earlier run left running, and logs one
// line with the outcome. On failure the storage stays closed for the run.
class StorageOpening {
 public:
  // The memory store under a test host (VELMORA_TEST_HOST) or with the "inMemoryStorage" setting.
  // The code that makes website data stores asks this too, once per run.
  static StorageLocation location(const settings::Settings& settings);

  // The plan for a launch at `now`: the location, the cut-offs from the "keepHistory" setting
  // and the data home.
  static StorageOpeningPlan plan(const settings::Settings& settings, StorageDate now);

  // The launch's opening: the plan for now from the settings, the key in the user's keyring, the
  // program's folder as the launch resolved it, and why the profile could not be held, if it could
  // not. Returns at once; the opening runs on the storage queue.
  static std::unique_ptr<Storage> openAtLaunch(const settings::Settings& settings, std::string folder,
                                               std::optional<ProfileRefusal> refused);

  // Makes the storage and queues its opening; returns at once. `keyring` is used only on the queue.
  static std::unique_ptr<Storage> open(StorageOpeningPlan plan, std::shared_ptr<KeyringAccess> keyring);

  // The name for moving files aside now; replaceable so tests can fix the moment.
  using MovedNameSource = std::function<std::string()>;
  static std::unique_ptr<Storage> open(StorageOpeningPlan plan, std::shared_ptr<KeyringAccess> keyring,
                                       MovedNameSource movedName);

  // The work itself, on the queue. The keyring is used only for a store on file.
  static void run(StoreSlot& storage, const StorageOpeningPlan& plan, KeyringAccess* keyring,
                  const MovedNameSource& movedName);
};

}  // namespace velmora

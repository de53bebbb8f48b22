#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/import/ImportSource.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/nests/tests/NestsFakes.hpp"
#include "shell/setup/NestsForSetup.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/tests/SetupFakes.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/storage/tests/ToldFailures.hpp"

namespace velmora::setup::fakes {

// A setup model over the real encrypted store and the real Nests, with one browser window whose only
// Nest (the fresh profile's, holding one blank tab) the first import may take the place of. The
// import source is the test's.
struct StoreHarness {
  explicit StoreHarness(import::ImportSource& source) {
    nests::Nests& made = *nests;
    base::runUntilDone(made.load());
    firstNest = made.list().empty() ? std::string() : made.list().front().id;
    window = std::make_unique<browser::BrowserModel>(counters, firstNest);
    window->appendTab(firstNest, window->makeTab());
    model = std::make_unique<SetupModel>(setupNests, defaultBrowser, source, settings, clock, 8ull << 30);
    model->onShow = [](SetupModel&) { return true; };
    model->frontWindow = [this]() -> browser::BrowserModel* { return window.get(); };
    model->windows = [this] { return std::vector<browser::BrowserModel*>{window.get()}; };
    model->addPinned = [this](auto pages) { pinned.insert(pinned.end(), pages.begin(), pages.end()); };
  }

  // The Nests as the next launch reads them from the store.
  std::vector<Nest> storedNests() {
    nests::Nests next(*storage, told.trouble, stores, settings, [] { return dateFromMilliseconds(1'700'000'000'000); });
    base::runUntilDone(next.load());
    return next.list();
  }

  base::testing::TemporaryFolder data;
  std::unique_ptr<Storage> storage =
      StorageOpening::open(StorageOpeningPlan{StorageLocation::file, dateFromMilliseconds(1'700'000'000'000),
                                              dateFromMilliseconds(0), dateFromMilliseconds(0), data.path().string()},
                           std::make_shared<testing::FakeKeyring>());
  settings::Settings settings{data.path() / "settings.ini"};
  nests::fakes::FakeLoginStores stores;
  velmora::testing::ToldFailures told;
  std::unique_ptr<nests::Nests> nests = std::make_unique<nests::Nests>(
      *storage, told.trouble, stores, settings, [] { return dateFromMilliseconds(1'700'000'000'000); });
  NestsForSetup setupNests{*nests};
  FakeDefaultBrowser defaultBrowser;
  base::SystemClock clock;
  std::shared_ptr<browser::TabCounters> counters = std::make_shared<browser::TabCounters>();
  std::string firstNest;
  std::unique_ptr<browser::BrowserModel> window;
  std::unique_ptr<SetupModel> model;
  std::vector<std::pair<browser::Url, std::string>> pinned;
};

}  // namespace velmora::setup::fakes

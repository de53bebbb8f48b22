#include <glibmm/miscutils.h>

#include <utility>

#include "shell/base/RunMode.hpp"
#include "shell/pages/privacy/WebContentRuleStore.hpp"
#include "shell/platform/ProgramFolder.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/privacy/LayeredRuleStore.hpp"
#include "shell/run/Run.hpp"
#include "shell/storage/DatabaseFiles.hpp"

namespace velmora::run {

namespace {
browser::ContentBlocking blockingOf(bool on) {
  return on ? browser::ContentBlocking::on : browser::ContentBlocking::off;
}
}  // namespace

void startContentRules(Run& run) {
  // The lists the build converted lie beside the program, compiled by the same engine; what the
  // engine here refuses of those is compiled into a store kept with the user's data.
  std::optional<std::filesystem::path> lists;
  if (auto folder = platform::programFolder()) {
    std::error_code error;
    if (std::filesystem::is_directory(*folder / "content-rules", error)) lists = *folder / "content-rules";
  }
  // Without a data folder it may use, the program keeps them with its cache instead, never in a
  // folder it refused.
  const std::filesystem::path compiled =
      run.dataFolder ? *run.dataFolder / "content-rules"
                     : std::filesystem::path(Glib::get_user_cache_dir()) / database_files::folderName / "content-rules";
  std::shared_ptr<privacy::ContentRuleStore> store;
  if (auto own = pages::WebContentRuleStore::open(compiled))
    store = std::make_shared<privacy::LayeredRuleStore>(
        lists ? pages::WebContentRuleStore::openShipped(*lists / "compiled") : nullptr, std::move(own));
  run.contentRules = std::make_shared<privacy::ContentRules>(std::move(lists), std::move(store), run.clock);
  const bool testHost = base::runModeFromEnvironment() == base::RunMode::testHost;
  run.contentRules->start(testHost ? browser::ContentBlocking::off : blockingOf(run.settings.contentBlocking.get()));
  if (testHost) return;
  run.followers.emplace_back([&run, first = true]() mutable {
    const browser::ContentBlocking blocking = blockingOf(run.settings.contentBlocking.get());
    if (!std::exchange(first, false)) run.contentRules->setEnabled(blocking);
  });
}

}  // namespace velmora::run

/*
 * Reads other browsers' data by handing blocking work to a GIO worker thread and awaiting its
 * result. Each read packs its inputs into a lambda that calls the core's import and, on failure,
 * maps the error to one problem. The mapping runs inside the lambda too, so its log lines are
 * written from the worker thread. The reads share only the home folder, which they copy.
 */
#include "shell/import/Importer.hpp"

#include <glib.h>

#include <system_error>
#include <utility>

#include "shell/base/GioThread.hpp"
#include "shell/base/Log.hpp"
#include "shell/import/ImportErrors.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::import {

namespace vi = velmora_interface;

Importer::Importer() : home_(g_get_home_dir()) {}

Importer::Importer(std::filesystem::path home) : home_(std::move(home)) {}

base::Task<ImportRead<vi::SidebarImport>> Importer::readArc(vi::ImportNaming naming) {
  // The work owns copies of the home folder and the naming, so the worker thread touches no member
  // of the importer.
  auto work = [home = home_, naming = std::move(naming)]() -> ImportRead<vi::SidebarImport> {
    const std::string folder = (home / core::arcFolderInHome()).string();
    auto read = core::importArcSidebar(folder, naming);
    if (!read) return std::unexpected(sidebarProblem(read.error(), ImportProblem::unknownForm));
    return std::move(*read);
  };
  co_return co_await base::inGioThread(std::move(work));
}

base::Task<ImportRead<vi::ChromeImport>> Importer::readChrome(vi::ImportNaming naming) {
  auto work = [home = home_, naming = std::move(naming)]() -> ImportRead<vi::ChromeImport> {
    const std::string folder = (home / core::chromeFolderInHome()).string();
    auto read = core::importChrome(folder, naming);
    if (!read) return std::unexpected(chromeProblem(read.error()));
    return std::move(*read);
  };
  co_return co_await base::inGioThread(std::move(work));
}

base::Task<ImportRead<vi::SidebarImport>> Importer::readSidebarFile(std::filesystem::path file,
                                                                    vi::ImportNaming naming) {
  auto work = [file = std::move(file), naming = std::move(naming)]() -> ImportRead<vi::SidebarImport> {
    auto read = core::importSidebarFile(file.string(), naming);
    // Unlike Arc's own data, a chosen file answers notASidebarFile when the call itself fails.
    if (!read) return std::unexpected(sidebarProblem(read.error(), ImportProblem::notASidebarFile));
    return std::move(*read);
  };
  co_return co_await base::inGioThread(std::move(work));
}

base::Task<ImportRead<vi::SidebarImport>> Importer::readSafariFile(std::filesystem::path file,
                                                                   vi::ImportNaming naming) {
  auto work = [file = std::move(file), naming = std::move(naming)]() -> ImportRead<vi::SidebarImport> {
    std::error_code failed;
    // The `error_code` overload reports a missing file or a folder without throwing. The returned
    // number means nothing then, so `failed` decides whether there is a size.
    const std::uintmax_t bytes = std::filesystem::file_size(file, failed);
    const std::string size = sizeText(failed ? std::nullopt : std::optional<std::uintmax_t>(bytes));
    // Logged before the import, so the kind and size are on record whether or not the read
    // succeeds.
    log::setup.notice("Safari's file: {}, {}", fileKindWord(file), size);
    auto read = core::importSafariFile(file.string(), naming);
    if (!read) return std::unexpected(safariProblem(read.error()));
    return std::move(*read);
  };
  co_return co_await base::inGioThread(std::move(work));
}

}  // namespace velmora::import

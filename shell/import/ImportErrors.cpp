/*
 * Turns the typed errors of the core's import calls into the setup's problems, and words a chosen
 * file's kind and size for the log. The three error mappers share one helper that tells an
 * import's own error from a failure of the call itself. Each hands it a generic lambda that picks
 * the case at compile time and, where the error carries a reason, detail or version, logs it
 * before answering. Mapping the same error twice therefore logs it twice.
 */
#include "shell/import/ImportErrors.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <type_traits>
#include <variant>

#include "shell/base/Log.hpp"

namespace velmora::import {

namespace vi = velmora_interface;

namespace {

// Only an error that holds E reaches `visit`, which is given the alternative inside it. Anything
// else answers `otherwise` without running `visit`, so it leaves no log line.
template <class E, class Visit>
ImportProblem mapped(const CallError<E>& error, ImportProblem otherwise, Visit visit) {
  if (const auto* own = std::get_if<E>(&error)) return std::visit(visit, own->value);
  return otherwise;
}

}  // namespace

ImportProblem sidebarProblem(const CallError<vi::SidebarFileError>& error, ImportProblem otherwise) {
  using E = vi::SidebarFileError;
  return mapped(error, otherwise, [](const auto& c) {
    using C = std::decay_t<decltype(c)>;
    // The branches must be `if constexpr`: the lambda is compiled once for each alternative, and
    // members such as `c.reason` exist only on some of them.
    if constexpr (std::is_same_v<C, E::NoArcData>) {
      return ImportProblem::noArcData;
    } else if constexpr (std::is_same_v<C, E::NotReadable>) {
      log::setup.notice("the sidebar isn't readable: {}", c.reason);
      return ImportProblem::notReadable;
    } else if constexpr (std::is_same_v<C, E::UnknownForm>) {
      log::setup.notice("Arc's sidebar is in an unknown form: {}", c.detail);
      return ImportProblem::unknownForm;
    } else if constexpr (std::is_same_v<C, E::NotASidebarFile>) {
      return ImportProblem::notASidebarFile;
    } else {
      // This branch takes every alternative not named above and reads `c.version`, so a new
      // alternative without that member stops the build here.
      log::setup.notice("the sidebar file is version {}", c.version);
      return ImportProblem::newer;
    }
  });
}

ImportProblem chromeProblem(const CallError<vi::ChromeImportError>& error) {
  using E = vi::ChromeImportError;
  // A failure of the call shares its problem with the UnknownForm case; only that case also logs a
  // detail.
  return mapped(error, ImportProblem::unknownForm, [](const auto& c) {
    using C = std::decay_t<decltype(c)>;
    if constexpr (std::is_same_v<C, E::NoChromeData>) {
      return ImportProblem::noChromeData;
    } else if constexpr (std::is_same_v<C, E::NotAllowed>) {
      return ImportProblem::notAllowed;
    } else if constexpr (std::is_same_v<C, E::NotReadable>) {
      log::setup.notice("Chrome's profiles aren't readable: {}", c.reason);
      return ImportProblem::notReadable;
    } else {
      log::setup.notice("a file of Chrome's is in an unknown form: {}", c.detail);
      return ImportProblem::unknownForm;
    }
  });
}

ImportProblem safariProblem(const CallError<vi::SafariImportError>& error) {
  using E = vi::SafariImportError;
  return mapped(error, ImportProblem::unknownForm, [](const auto& c) {
    using C = std::decay_t<decltype(c)>;
    if constexpr (std::is_same_v<C, E::NotReadable>) {
      log::setup.notice("Safari's file isn't readable: {}", c.reason);
      return ImportProblem::notReadable;
    } else if constexpr (std::is_same_v<C, E::TooLarge>) {
      return ImportProblem::tooLarge;
    } else if constexpr (std::is_same_v<C, E::NotASafariExport>) {
      return ImportProblem::notASafariExport;
    } else if constexpr (std::is_same_v<C, E::NoBookmarks>) {
      return ImportProblem::noBookmarks;
    } else {
      log::setup.notice("Safari's file is in an unknown form: {}", c.detail);
      return ImportProblem::unknownForm;
    }
  });
}

std::string_view fileKindWord(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  // `std::tolower` is undefined for negative values, which a plain `char` can hold for non-ASCII
  // bytes, hence the `unsigned char` parameter.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "zip") return "zip";
  if (extension == "html" || extension == "htm") return "HTML";
  return "another kind";
}

std::string sizeText(std::optional<std::uintmax_t> size) {
  // Zero is a known size and gives "0 bytes"; only an empty optional is unknown.
  if (!size) return "size unknown";
  return fmt::format("{} bytes", *size);
}

}  // namespace velmora::import

/*
 * Runs the unpacked program once with --version and passes it only if it exits with status 0 and
 * its first line of output is the expected version line. The first step that fails returns at once
 * as doesNotStart, with its reason. What the program printed is cut to one line and rid of the
 * tree's path before it enters a message.
 */
#include "shell/updates/engine/StartCheck.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "shell/base/ProgramVersion.hpp"
#include "shell/platform/ProgramAnswer.hpp"
#include "shell/updates/engine/InstallPlace.hpp"

namespace velmora::updates {
namespace {

// The first line of what a program said, with the tree's folder taken out of the paths it names
// (the log holds no folder of the user's home).
std::string firstLine(std::string_view said, const std::filesystem::path& tree) {
  std::string line(said.substr(0, said.find('\n')));
  const auto cut = [&line](const std::string& path, std::string_view shownAs) {
    // An empty path is found at every position, so the loop below would never end.
    if (path.empty()) return;
    // The search resumes behind the inserted text, so a replacement is never searched itself.
    for (std::size_t at = line.find(path); at != std::string::npos; at = line.find(path, at + shownAs.size()))
      line.replace(at, path.size(), shownAs);
  };
  // The form with the closing slash goes first: for a tree at /s/tree, "/s/tree/lib/a.so" becomes
  // "lib/a.so". The other order would leave "the new version/lib/a.so".
  cut((tree / "").string(), "");
  cut(tree.string(), "the new version");
  return line;
}

}  // namespace

std::expected<void, UpdateError> answersItsVersion(const std::filesystem::path& tree, const std::string& version,
                                                   const std::filesystem::path& home, std::chrono::milliseconds limit) {
  auto refused = [](std::string why) {
    return std::unexpected(UpdateError::engine(UpdateErrorCode::doesNotStart, "the new version's program " + why));
  };
  // mkdir also fails on a folder that exists, so each check needs a fresh path under an existing
  // parent.
  if (::mkdir(home.c_str(), 0700) != 0) return refused(std::string("has no home to start in: ") + std::strerror(errno));
  const std::string folder = home.string();
  const std::vector<std::string> environment = {
      "HOME=" + folder,
      "XDG_CONFIG_HOME=" + folder + "/config",
      "XDG_DATA_HOME=" + folder + "/data",
      "XDG_CACHE_HOME=" + folder + "/cache",
      "XDG_STATE_HOME=" + folder + "/state",
      "LC_ALL=C.UTF-8",
      // A symbol missing from any library, the core library's above all, fails the start itself
      // rather than the first call that needs it.
      "LD_BIND_NOW=1",
  };
  const std::string program = (tree / programInVersion).string();
  const auto answer = platform::askProgram({program, "--version"}, environment, home, limit, 4096);
  if (!answer) return refused(std::string("didn't start: ") + std::strerror(answer.error()));
  // The error stream only adds detail to a refusal: a program that complains but exits with 0
  // still goes on to the version comparison.
  const std::string complaint = firstLine(answer->err, tree);
  const std::string said = complaint.empty() ? "" : ": " + complaint;
  switch (answer->end) {
    case platform::ProgramAnswer::End::outOfTime:
      return refused(fmt::format("didn't answer within {} seconds{}",
                                 std::chrono::duration_cast<std::chrono::seconds>(limit).count(), said));
    case platform::ProgramAnswer::End::signalled:
      return refused(fmt::format("ended with signal {}{}", answer->code, said));
    case platform::ProgramAnswer::End::exited:
      if (answer->code != 0) return refused(fmt::format("ended with status {}{}", answer->code, said));
      break;
  }
  const std::string expected = base::versionLine(version);
  const std::string line = firstLine(answer->out, tree);
  if (line != expected) return refused(fmt::format("answered \"{}\" where \"{}\" was due", line, expected));
  return {};
}

}  // namespace velmora::updates

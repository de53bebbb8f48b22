// The program of a test release. It answers `--version` as Velmora's program does: once the core
// library beside it has answered a call, it prints the build version its tree's version file holds.
// Started any other way, it ends at once.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "shell/base/ProgramVersion.hpp"

extern "C" unsigned velmora_core_interface_version();

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) != "--version") return 0;
  if (velmora_core_interface_version() != 1) return 3;
  std::ifstream version(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "version");
  for (std::string line; std::getline(version, line);) {
    if (!line.starts_with("build=")) continue;
    std::puts(velmora::base::versionLine(line.substr(6)).c_str());
    return 0;
  }
  return 4;
}

// Converts one filter list into the web engine's content-blocker rules:
//   velmora-convert-filter-list INPUT.txt OUTPUT.json
// and prints how many rules it made and how many filters it skipped, and why.
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "shell/privacy/FilterListConverter.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora-convert-filter-list INPUT.txt OUTPUT.json\n";
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::cerr << fmt::format("cannot read {}\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << input.rdbuf();
  auto result = velmora::privacy::convert_filter_list(text.str());
  // Written next to the target and renamed, so that a failed run never leaves half a list.
  std::string partial = std::string(argv[2]) + ".partial";
  {
    std::ofstream output(partial, std::ios::binary | std::ios::trunc);
    output << result.json;
    if (!output.flush()) {
      std::cerr << fmt::format("cannot write {}\n", partial);
      return 1;
    }
  }
  if (std::rename(partial.c_str(), argv[2]) != 0) {
    std::cerr << fmt::format("cannot write {}\n", argv[2]);
    return 1;
  }
  std::cout << fmt::format(
      "{}: {} rules ({} blocking, {} hiding, {} exceptions); skipped {} for options, {} for syntax, {} not ASCII\n",
      argv[1], result.rules(), result.blockRules, result.hideRules, result.exceptionRules, result.skippedOptions,
      result.skippedSyntax, result.refusedNotAscii);
  return 0;
}

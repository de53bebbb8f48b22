/*
 * Gives each import problem a fixed word through a switch without a default label, so that a
 * compiler checking enum switches can point out a case left out.
 */
#include "shell/import/ImportProblem.hpp"

namespace velmora::import {

std::string_view problemName(ImportProblem problem) {
  switch (problem) {
    case ImportProblem::noArcData:
      return "noArcData";
    case ImportProblem::noChromeData:
      return "noChromeData";
    case ImportProblem::notAllowed:
      return "notAllowed";
    case ImportProblem::notReadable:
      return "notReadable";
    case ImportProblem::unknownForm:
      return "unknownForm";
    case ImportProblem::notASidebarFile:
      return "notASidebarFile";
    case ImportProblem::newer:
      return "newer";
    case ImportProblem::noBookmarks:
      return "noBookmarks";
    case ImportProblem::notASafariExport:
      return "notASafariExport";
    case ImportProblem::tooLarge:
      return "tooLarge";
  }
  // Reached only by a value that matches no enumerator, such as one made by a cast.
  return "unknownForm";
}

}  // namespace velmora::import

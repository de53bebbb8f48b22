#pragma once

#include <string_view>

namespace velmora::import {

// Why reading another browser's data brought nothing across. The cases carry no text: reasons
// and details go only to the log, and the setup words each case for the user.
enum class ImportProblem {
  noArcData,
  noChromeData,
  // The system refused to let the program read the browser's files.
  notAllowed,
  notReadable,
  unknownForm,
  notASidebarFile,
  newer,
  noBookmarks,
  notASafariExport,
  tooLarge,
};

// The case's name as written above, which is also its word in log lines.
std::string_view problemName(ImportProblem problem);

}  // namespace velmora::import

#pragma once

// The messages between a web view and the extension in its web process that names that process.
// The extension sends `processReport` to a page's view when the page is made, and answers
// `processQuestion` with the same report. The report's parameters are `processReportType`: the
// inode of the web process's pid namespace and its process id in that namespace.
namespace velmora::pages::processmessage {

inline constexpr const char* processReport = "velmora.web-process";
inline constexpr const char* processQuestion = "velmora.web-process?";
inline constexpr const char* processReportType = "(ti)";

}  // namespace velmora::pages::processmessage

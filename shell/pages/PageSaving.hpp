#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "shell/base/Task.hpp"
#include "shell/pages/WebViewRef.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkPrintSettings GtkPrintSettings;

// Saving a page as a web archive (MHTML) and printing it. The window offers both for its active
// tab, chooses the file and shows the failure alert; these functions do the work and log it.
namespace velmora::pages {

enum class SaveResult {
  saved,
  // The tab's page went away before it could be saved: nothing to tell the user.
  pageGone,
  // The engine made no archive, or the file was not written: the window shows its alert.
  failed,
};

// Saves the page as MHTML into the file (".mhtml"). The file is replaced atomically, off the main
// thread: a save that fails leaves any file that was there as it was. An empty view is a page that
// closed while its save panel was open.
base::Task<SaveResult> savePage(WebViewRef view, std::filesystem::path file);

enum class PrintResult { printedOrSaved, cancelled, failed };

// The dialog of one print while it shows, for whoever must be able to end it.
class PrintDialog {
 public:
  // None before the dialog shows and after it ended.
  GtkWindow* window() const { return window_; }
  // Ends the dialog as cancelled; nothing when none shows.
  void cancel();

 private:
  friend base::Task<PrintResult> printPage(WebViewRef, std::string, GtkWindow*, std::shared_ptr<PrintDialog>,
                                           std::function<void(GtkWindow*)>);
  GtkWindow* window_ = nullptr;
};

// Shows the print dialog over the window and prints the page; `title` names the file when printing
// to a file. Logs how it ended. With `dialog`, the dialog shown is kept there while it shows and
// handed to `shown` once.
base::Task<PrintResult> printPage(WebViewRef view, std::string title, GtkWindow* parent,
                                  std::shared_ptr<PrintDialog> dialog = nullptr,
                                  std::function<void(GtkWindow*)> shown = {});
// Prints with the given settings and no dialog (printing to a file, for one).
base::Task<PrintResult> printPageWith(WebViewRef view, GtkPrintSettings* settings);

// The engine runs each print dialog in a main loop of its own, inside whatever the program was
// doing when the dialog was asked for, and returns to it only once the dialog ends: whatever
// must happen in the program's own loop (its quit) first ends every print dialog that shows, as
// its Cancel button does, and resumes once the program runs from its own loop again. A dialog
// that shows meanwhile is ended too; a loop that is not a print dialog's is waited for.
base::Task<void> endPrintDialogs();

}  // namespace velmora::pages

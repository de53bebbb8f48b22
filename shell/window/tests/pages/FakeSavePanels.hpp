#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/window/PageSavePanels.hpp"

namespace velmora::window::testing {

// Answers the save chooser with the file the test names (none cancels), when the test says so or at
// once; prints to a PDF file instead of asking through the print dialog.
class FakeSavePanels final : public PageSavePanels {
 public:
  base::Task<std::optional<std::filesystem::path>> chooseFile(Gtk::Window&, std::string proposedName) override {
    proposed.push_back(std::move(proposedName));
    if (holdAnswer) co_await released;
    co_return answer;
  }
  Glib::RefPtr<Gtk::PrintSettings> presetPrintSettings() override {
    if (printFile.empty()) return {};
    auto settings = Gtk::PrintSettings::create();
    settings->set_printer("Print to File");
    settings->set(GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    settings->set(GTK_PRINT_SETTINGS_OUTPUT_URI, Glib::filename_to_uri(printFile.string()));
    return settings;
  }
  // Lets a held answer go.
  void release() { released.finish(); }

  std::optional<std::filesystem::path> answer;
  bool holdAnswer = false;
  base::Completion released;
  std::filesystem::path printFile;
  // The names the chooser proposed, in order.
  std::vector<std::string> proposed;
};

}  // namespace velmora::window::testing

#pragma once

#include <functional>
#include <string>

#include "shell/base/UserDefaults.hpp"
#include "shell/requests/FailureNotice.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/storage/StoreDamage.hpp"

namespace velmora::window {
class BrowserWindowController;
}

namespace velmora::run {

// What the user is told when what they keep cannot be kept whole: a damaged database, a settings
// file that cannot be written, changes still unsaved at quit.

// Whether the windows and tabs of last time could be read at the start.
enum class LastTabs { read, unread };

// The words of the notice when the store said its file is damaged: what still works, what is
// missing (the tabs of last time, when they could not be read), and what the user can do about it
// with the folder `dataFolder` (in words a user can find).
requests::FailureNotice::Words damagedDataWords(const std::string& dataFolder, LastTabs lastTabs = LastTabs::read);

// Tells the user once, in the window `front` answers, that part of the saved data is damaged;
// `lastTabs` answers, when the user is told, whether the tabs of last time could be read.
StoreDamage::Tell damagedDataNotice(std::function<window::BrowserWindowController*()> front, std::string dataFolder,
                                    std::function<LastTabs()> lastTabs);

// The words of the notice when the settings file cannot be written: why in plain words, and that
// the settings stay as chosen and are written as soon as the file can be.
requests::FailureNotice::Words unsavedSettingsWords(base::SettingsWriteProblem problem);

// Tells the user, in the window `front` answers, that their settings are not being saved; nobody
// while no browser window is open. A notice that waits says why `settings` refuses writes when it
// shows, and nothing once they are written again.
base::UserDefaults::Tell unsavedSettingsNotice(std::function<window::BrowserWindowController*()> front,
                                               const settings::Settings& settings);

// The question at quit while changes are still not saved after one more try: its detail, with the
// reason the last refusal gave in plain words.
std::string unsavedAtQuitDetail(const std::string& reason);

}  // namespace velmora::run

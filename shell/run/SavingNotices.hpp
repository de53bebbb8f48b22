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

// The words of the notice when the store said its file is damaged. When the database was rebuilt
// from what could still be read: what was lost (or that nothing was), that what the user does from
// now on is kept, and where the damaged file is kept in `dataFolder` (in words a user can find).
// When it could not be rebuilt: that what lies in the damaged part is missing and changes to it are
// not kept (the tabs of last time and of this run, when they could not be read), and what the user
// can do about it with the folder.
requests::FailureNotice::Words damagedDataWords(const DamageReport& report, const std::string& dataFolder,
                                                LastTabs lastTabs = LastTabs::read);

// Tells the user once, in the window `front` answers, what damage in the saved data cost;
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

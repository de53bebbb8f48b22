#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

namespace velmora {

// The running program's actions as it offers them on the session bus, the way the desktop's menus
// reach them: the application's own at its object path, a window's at its window path.
class ProgramActions {
 public:
  // `objectPath` is where the actions answer: "/org/velmora/Velmora" for the application's,
  // "/org/velmora/Velmora/window/1" for the first window's.
  ProgramActions(const std::string& sessionBus, std::string objectPath);
  ~ProgramActions();
  ProgramActions(const ProgramActions&) = delete;
  ProgramActions& operator=(const ProgramActions&) = delete;

  // Whether the program offers the action and it is enabled; none when it does not offer it.
  std::optional<bool> enabled(const char* action);
  [[nodiscard]] bool activate(const char* action);
  // Activates an action that takes a whole number, such as a window's "show-nest".
  [[nodiscard]] bool activate(const char* action, int parameter);
  // The whole-number state of an action, such as the number of the Nest a window shows; none when
  // the program does not offer the action or its state is no whole number.
  std::optional<int> intState(const char* action);

 private:
  GVariant* call(const char* method, GVariant* arguments);

  GDBusConnection* bus_ = nullptr;
  std::string objectPath_;
};

}  // namespace velmora

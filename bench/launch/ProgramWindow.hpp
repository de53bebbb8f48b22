#pragma once

#include <optional>
#include <string_view>

typedef struct _XDisplay Display;

// A program's window on the X display, found by the program's process id: where it lies, and keys
// typed into it through the X server (XTest) as a user's are. Main thread only.
namespace velmora_bench {

class ProgramWindow {
 public:
  struct Frame {
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
  };

  ProgramWindow();
  ~ProgramWindow();
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  bool ready() const { return display_ != nullptr; }
  // The largest shown top-level window of the process, in root coordinates; none while it has none.
  std::optional<Frame> find(int pid);
  // Gives the window the keyboard.
  void focus(const Frame& frame);
  // Types the text (letters, digits and the punctuation of an address) and then Return.
  void typeLine(std::string_view text);
  // Presses one key with Ctrl held, as a shortcut is typed; the key by its X name ("w").
  void pressWithControl(std::string_view key);
  // Asks for the window to take the size (a window manager may refuse).
  void resize(const Frame& frame, int width, int height);
  // Moves the pointer to a point of the screen and clicks the first button there.
  void click(int x, int y);

 private:
  void typeKeysym(unsigned long keysym);

  Display* display_ = nullptr;
};

}  // namespace velmora_bench

#pragma once

#include <functional>

#include "shell/kit/KitControl.hpp"

namespace velmora::kit {

enum class PressedFrom { pointer, keyboard };

// A kit control that opens and closes a panel of its own, like the sidebar's Downloads row and memory
// meter. It answers the pointer on release over it, Space, Return and Enter, and GTK's activation (what
// assistive technologies press), and tells its owner which one pressed it: a panel opened from the
// keyboard takes the focus, one opened by the pointer leaves it. The accessible expanded state follows
// the panel. The concrete control lists `KitClassInit` first with an activatable class.
class PanelToggle : public KitControl {
 public:
  std::function<void(PressedFrom)> onPress = [](PressedFrom) {};

  bool isOpen() const { return isOpen_; }

 protected:
  explicit PanelToggle(Shape shape);

  // Records whether the panel is open and updates the expanded state; answers whether it changed.
  bool setOpen(bool open);

  void onActivate() override { onPress(PressedFrom::keyboard); }

 private:
  bool isOpen_ = false;
};

}  // namespace velmora::kit

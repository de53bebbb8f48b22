#pragma once

#include <gtkmm/text.h>

#include <functional>

namespace velmora::kit {

// A one-line text field that tells its owner whenever it gains or loses keyboard focus: once when it
// is put into a window, then after every change of that window's focus widget. Taken out of its
// window it reports nothing further. The owner sets its look.
class CommandBarField : public Gtk::Text {
 public:
  CommandBarField();
  ~CommandBarField() override;

  // Told true when the field has keyboard focus, false otherwise; also when nothing changed.
  std::function<void(bool)> onFocusChange = [](bool) {};

  // Computes the focus state and reports it.
  void reportFocus();
  // Whether an input method is composing text in the field (its keys belong to the input method).
  bool isComposing() const { return composing_; }

 protected:
  void root_vfunc() override;
  void unroot_vfunc() override;

 private:
  sigc::connection focusWatch_;
  bool composing_ = false;
};

}  // namespace velmora::kit

#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/text.h>
#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/kit/FieldBox.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/TextButton.hpp"

namespace velmora::window {

// Where a count text goes besides the find bar: announced to assistive technology, or only shown
// (when the bar starts showing another tab's search).
enum class Announce { no, yes };

// The 44-point strip above the page while the active tab searches its page: a search field with a
// magnifying glass and the match count, previous and next buttons and Done, right-aligned. It
// searches nothing itself: it reports every edit, the next and previous requests (Return,
// Shift+Return, the buttons) and the end (Escape, Done) through its callbacks.
class FindBarView : public Gtk::Widget {
 public:
  explicit FindBarView(kit::Shape shape);
  ~FindBarView() override;

  std::function<void(const std::string&)> onWordsChange = [](const std::string&) {};
  std::function<void()> onNext = [] {};
  std::function<void()> onPrevious = [] {};
  std::function<void()> onDone = [] {};
  // Posts a text for assistive technology with a priority (10 low, 90 high); set by the window.
  std::function<void(const std::string&, int)> onAnnounce = [](const std::string&, int) {};
  // The count text; nothing happens when it equals the shown one. `announce` posts it for assistive
  // technology (low priority).
  void setLabel(const std::optional<std::string>& label, Announce announce);
  const std::optional<std::string>& label() const { return label_; }
  // Sets the field's text without reporting it as an edit.
  void setWords(const std::string& words);
  std::string words() const;
  // Whether keyboard focus is in the bar.
  bool containsFocus() const;
  void focusField();

  Gtk::Text& field() { return field_; }
  kit::IconButton& previousButton() { return previous_; }
  kit::IconButton& nextButton() { return next_; }
  kit::TextButton& doneButton() { return done_; }
  const Gtk::Label& countLabel() const { return count_; }
  const kit::FieldBox& box() const { return box_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  bool keyPressed(guint keyval, guint keycode, Gdk::ModifierType state);

  kit::FillView background_;
  kit::FillView hairline_;
  kit::FieldBox box_;
  Gtk::Box boxContent_;
  Gtk::Image icon_;
  Gtk::Text field_;
  Gtk::Label count_;
  kit::IconButton previous_;
  kit::IconButton next_;
  kit::TextButton done_;
  std::optional<std::string> label_;
  bool settingWords_ = false;
};

}  // namespace velmora::window

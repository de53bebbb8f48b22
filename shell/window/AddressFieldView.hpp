#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/browser/AddressDisplay.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"

namespace velmora::window {

// The address capsule of a window: a pressable box that shows the active tab's address (host, then
// the rest of the address, with a lock, or a warning sign and "Not secure"), the window's address
// text, or "Search or enter address" with a magnifying glass, and always the key hint of "Edit
// address" at its end. It is not editable: a click, Space, Return, Enter or the accessible press call
// `onPress`, and the window opens its command bar to edit the address.
class AddressFieldView : private kit::KitClassInit, public kit::KitControl {
 public:
  // What the label shows now.
  struct Shown {
    enum class Kind { text, display, placeholder };
    Kind kind = Kind::placeholder;
    std::string text;
    browser::AddressDisplay display;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // The marker before the label.
  enum class Marker { secure, notSecure, search, none };

  AddressFieldView(kit::Shape shape, std::string identifier, double height);
  ~AddressFieldView() override;

  std::function<void()> onPress = [] {};
  // The owner's only way to change what is shown; nothing is redrawn when the shown value stays.
  void show(const std::string& text, const std::optional<browser::AddressDisplay>& display);

  const std::optional<Shown>& shown() const { return shown_; }
  Marker marker() const { return marker_; }
  const Gtk::Label& label() const { return label_; }
  const Gtk::Label& hint() const { return hint_; }
  const Gtk::Label& markerLabel() const { return markerLabel_; }
  // How many times the label was drawn anew (for tests).
  unsigned redraws() const { return redraws_; }
  double cornerRadius() const override;
  void follow(kit::Shape shape) override;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onAppearanceChanged() override;
  void onActivate() override { onPress(); }

 private:
  void draw();
  void setMarker(Marker marker);

  double height_;
  kit::FillView box_;
  Gtk::Image markerIcon_;
  Gtk::Label markerLabel_;
  Gtk::Label label_;
  Gtk::Label hint_;
  std::string text_;
  std::optional<Shown> shown_;
  Marker marker_ = Marker::search;
  unsigned redraws_ = 0;
};

}  // namespace velmora::window

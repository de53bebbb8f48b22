#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/QuietLabel.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::connections {

// A text row's words: the text in one colour, and an optional second line in the muted colour.
struct ConnectionsRowText {
  std::string text;
  kit::ColorToken color = kit::ColorToken::inkMuted;
  std::optional<std::string> detail;
  friend bool operator==(const ConnectionsRowText&, const ConnectionsRowText&) = default;
};

// The lead, notice, empty and closing rows of the Connections list: wrapping body text in the
// content column, under a gap. The row is what assistive technologies read.
class ConnectionsTextRowView : private kit::KitClassInit, public Gtk::Widget {
 public:
  ConnectionsTextRowView();
  ~ConnectionsTextRowView() override;
  ConnectionsTextRowView(const ConnectionsTextRowView&) = delete;
  ConnectionsTextRowView& operator=(const ConnectionsTextRowView&) = delete;

  // Sets the text only when it differs from the one shown.
  void setText(const ConnectionsRowText& text);
  void setGap(double gap);
  double gap() const { return gap_; }
  Gtk::Label& label() { return label_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void showText();

  kit::QuietLabel label_;
  ConnectionsRowText text_;
  double gap_ = 0;
  bool hasText_ = false;
};

}  // namespace velmora::connections

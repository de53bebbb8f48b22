#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kit/FillView.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::nests {

// The card every floating Nest panel is: a raised fill in the panel look of the shape, a fixed
// width and a column of content 17 points in from its edges. The panel host shows and removes it.
class NestPanelView {
 public:
  NestPanelView(int width, kit::Tokens::Radius radius, kit::Shape shape, std::string_view label,
                std::string_view identifier);
  virtual ~NestPanelView();
  NestPanelView(const NestPanelView&) = delete;
  NestPanelView& operator=(const NestPanelView&) = delete;

  // The panel's own widget, what the host places.
  Gtk::Widget& widget() { return background_; }
  // The view that takes the keyboard when the panel opens; none leaves the window's focus.
  virtual Gtk::Widget* focusTarget() { return nullptr; }
  void follow(kit::Shape shape);
  kit::Shape shape() const { return shape_; }
  bool isLeaving = false;

 protected:
  // What Return does anywhere in the panel that no focused view takes it for itself: the panel's
  // default button (the name field's own Return reaches the same action).
  void setDefaultAction(std::function<void()> action);
  // The content column (12 points between its views).
  Gtk::Box& column() { return column_; }
  kit::FillView& background() { return background_; }

 private:
  kit::Shape shape_;
  kit::Tokens::Radius radius_;
  // The fill's child outlives the fill, which lets go of it when it goes.
  Gtk::Box column_{Gtk::Orientation::VERTICAL, 12};
  kit::FillView background_{kit::ColorToken::raised};
  Glib::RefPtr<Gtk::EventControllerKey> returnKey_;
};

// The layout pieces of the Nest panels.
// A regular text button of the panels in the given style.
kit::TextButton::Options panelButtonOptions(kit::TextButton::Style style, kit::Shape shape, std::string identifier);
// A 15-point semibold title.
Gtk::Label* panelTitle(std::string_view text);
// A 13-point medium label above the field, 4 points apart.
Gtk::Box* labelledField(std::string_view label, Gtk::Widget& field);
// A wrapping 13-point text in the muted ink.
Gtk::Label* panelNote(std::string_view text, std::string_view identifier);
// The leading views at the start, the trailing views at the end, 8 points apart, 4 points below the
// row's top.
Gtk::Box* buttonRow(const std::vector<Gtk::Widget*>& leading, const std::vector<Gtk::Widget*>& trailing);

}  // namespace velmora::nests

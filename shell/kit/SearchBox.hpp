#pragma once

#include <gdkmm/enums.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/kit/CommandBarField.hpp"
#include "shell/kit/FieldBox.hpp"
#include "shell/kit/GlassView.hpp"

namespace velmora::kit {

// A search field in its box, as the history page and the site data sheet show it: the glass at the
// start and the field beside it in body text, the box's ring while the field has keyboard focus, and a
// press anywhere in the box focusing the field. Every key typed in the field reaches `onKey` before the
// field sees it; answering true consumes the key. The owner places the box (32 points high) and
// follows the field's text.
class SearchBox : public FieldBox {
 public:
  // `name` is the field's widget name; `label` its placeholder and accessible label.
  SearchBox(Shape shape, const std::string& name, const std::string& label);
  ~SearchBox() override;

  std::function<bool(guint keyval, Gdk::ModifierType state)> onKey = [](guint, Gdk::ModifierType) { return false; };

  CommandBarField& field() { return field_; }
  const GlassView& glass() const { return glass_; }
  // Keyboard focus to the field, its text selected; nothing while the box is in no window.
  void focusField();

 private:
  class Row;

  std::unique_ptr<Row> row_;
  GlassView glass_;
  CommandBarField field_;
};

}  // namespace velmora::kit

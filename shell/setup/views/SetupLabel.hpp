#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string_view>

#include "shell/kit/PromptCheckbox.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::setup {

enum class Wrap { no, yes };

// A label of the setup card in a type style: plain text (never markup: many texts come from other
// programs' files), lines exactly the style's line height, kept out of the accessibility tree when
// the panel speaks for it. A wrapping label wraps within the width it is given.
void setupLabel(Gtk::Label& label, std::string_view text, const kit::TypeStyle& style, int weight,
                kit::ColorToken color, Wrap wrap = Wrap::no);
// Hides a widget from assistive technologies (the row's control or the row speaks for it).
void silence(Gtk::Widget& widget);

// A click anywhere on the row presses its control: a press on the row outside the control and the
// release inside the row click the control when it is enabled. A press on the control is left to it.
void pressControlOnRowClick(Gtk::Widget& row, kit::PromptCheckbox& control);

}  // namespace velmora::setup

#pragma once

#include <gtkmm/label.h>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// A label inside a table's row: one line cut at the end, its frame 2 points wider than its text on
// each side, left to the row for clicks, and hidden from assistive technologies (the row speaks for
// its labels).
void styleTableRowLabel(Gtk::Label& label, const TypeStyle& style, int weight, ColorToken color,
                        TextLine::Digits digits = TextLine::Digits::proportional);

// The text width rounded up (0 for no text) and the height rounded up of a label styled as above
// (one line).
Size tableRowLabelSize(const Gtk::Label& label);

}  // namespace velmora::kit

#pragma once

#include <gtkmm/label.h>

#include <string>

#include "shell/kit/TextLine.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// The style-sheet class that colours text with a token in the current appearance: "velmora-" and the
// token's name ("velmora-ink-muted"). The application's appearance defines these classes.
std::string tokenClass(ColorToken token);

// Gives a plain label a type style at a weight and a colour token; the colour follows the appearance.
// The label's text stays plain text, never markup. A label that has the style already is not touched:
// new attributes or style classes lay the whole window out again.
void styleLabel(Gtk::Label& label, const TypeStyle& style, int weight, ColorToken color,
                TextLine::Digits digits = TextLine::Digits::proportional);

// Sets the label's text when it differs from the one it shows; answers whether it did. A new text
// lays the whole window out again.
bool setLabelText(Gtk::Label& label, const std::string& text);

// Sets the label's text attributes when they differ from the ones it has; answers whether it did.
bool setLabelAttributes(Gtk::Label& label, Pango::AttrList& attributes);

// A new plain label that assistive technologies read as a heading. GTK fixes a widget's accessible
// role when it is made, so the role cannot be set afterwards. The label belongs to the parent it is
// given.
Gtk::Label* newHeadingLabel();

}  // namespace velmora::kit

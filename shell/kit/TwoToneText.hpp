#pragma once

#include <gtkmm/label.h>
#include <pangomm/attributes.h>

#include <string>

#include "shell/kit/Appearance.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// A colour token's value in the appearance as a text attribute over the bytes from start to end.
Pango::Attribute tokenColour(ColorToken token, Appearance appearance, unsigned start, unsigned end);

// A figure against its limit on one line: the first part in `ink`, the second in `ink-muted`, both in
// the style at the weight. Plain text with colour attributes, never markup; set only when it differs.
void setTwoToneText(Gtk::Label& label, const std::string& first, const std::string& second, const TypeStyle& style,
                    int weight, Appearance appearance);

}  // namespace velmora::kit

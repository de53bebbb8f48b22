/*
 * Joins two strings into one label text and colours each part by byte range. The ranges meet where
 * the first string ends, and they are added to the same attributes that carry the font and
 * spacing.
 */
#include "shell/kit/TwoToneText.hpp"

#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {

Pango::Attribute tokenColour(ColorToken token, Appearance appearance, unsigned start, unsigned end) {
  const Gdk::RGBA value = Tokens::resolve(token, appearance);
  // Pango takes 16-bit channels, so 1.0 becomes 65535. The token's alpha is not carried over.
  auto attribute = Pango::Attribute::create_attr_foreground(static_cast<guint16>(value.get_red() * 65535),
                                                            static_cast<guint16>(value.get_green() * 65535),
                                                            static_cast<guint16>(value.get_blue() * 65535));
  attribute.set_start_index(start);
  attribute.set_end_index(end);
  return attribute;
}

void setTwoToneText(Gtk::Label& label, const std::string& first, const std::string& second, const TypeStyle& style,
                    int weight, Appearance appearance) {
  const std::string text = first + second;
  // Pango indices count bytes, as size() does, and the end is exclusive: "3" and " / 10" give the
  // ranges 0 to 1 and 1 to 6.
  const auto split = static_cast<unsigned>(first.size());
  Pango::AttrList attributes = textAttributes(style, weight);
  auto ink = tokenColour(ColorToken::ink, appearance, 0, split);
  auto muted = tokenColour(ColorToken::inkMuted, appearance, split, static_cast<unsigned>(text.size()));
  attributes.insert(ink);
  attributes.insert(muted);
  if (label.get_use_markup()) label.set_use_markup(false);
  if (label.get_text().raw() != text) label.set_text(text);
  setLabelAttributes(label, attributes);
}

}  // namespace velmora::kit

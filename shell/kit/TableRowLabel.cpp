#include "shell/kit/TableRowLabel.hpp"

#include <algorithm>
#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::kit {

void styleTableRowLabel(Gtk::Label& label, const TypeStyle& style, int weight, ColorToken color,
                        TextLine::Digits digits) {
  styleLabel(label, style, weight, color, digits);
  label.set_single_line_mode(true);
  label.set_ellipsize(Pango::EllipsizeMode::END);
  label.set_xalign(0);
  label.set_margin_start(2);
  label.set_margin_end(2);
  label.set_can_target(false);
  kit::hideFromAccessibility(label);
}

Size tableRowLabelSize(const Gtk::Label& label) {
  // One line whatever the width: its height asked without a width reuses the text already shaped
  // for its natural width, where asking at that width would shape the whole text again. A table
  // shows a page of new rows at every keystroke of a search.
  int minimum = 0, natural = 0, minBase = 0, natBase = 0;
  label.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minBase, natBase);
  const double naturalWidth = natural;
  label.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, minBase, natBase);
  const double width = label.get_text().empty() ? 0 : std::ceil(std::max(0.0, naturalWidth - 4));
  return {width, std::ceil(static_cast<double>(natural))};
}

}  // namespace velmora::kit

/*
 * Shows a name on the left and a figure on the right in a row of fixed height, and gives assistive
 * technology both as one label. When space is short the name is shortened and the figure stays
 * whole.
 */
#include "shell/setup/views/SetupFigureRow.hpp"

#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/TypeStyle.hpp"
#include "shell/setup/views/SetupLabel.hpp"
#include "shell/setup/views/SetupRowLayout.hpp"

namespace velmora::setup {

namespace {
const kit::KitClassInit::Data figureRowClass{GTK_ACCESSIBLE_ROLE_LABEL, "velmora-setup-figure-row", false};
constexpr double kHeight = 36;
}  // namespace

SetupFigureRow::SetupFigureRow(std::string_view name, std::string_view figure)
    : Glib::ObjectBase("VelmoraSetupFigureRow"), KitClassInit(figureRowClass) {
  set_name("setup.figureRow");
  const kit::TypeStyle body{kit::TypeStyle::Family::system, 13, 18};
  setupLabel(name_, name, body, 400, kit::ColorToken::ink);
  name_.set_ellipsize(Pango::EllipsizeMode::END);
  setupLabel(figure_, figure, body, 600, kit::ColorToken::ink);
  silence(name_);
  silence(figure_);
  // The row speaks for its two silenced labels, for example "Work, 3". The text is set once here,
  // so it would not follow a later change to a label.
  spoken_ = std::string(name) + ", " + std::string(figure);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, spoken_.c_str(), -1);
  name_.set_parent(*this);
  figure_.set_parent(*this);
}

SetupFigureRow::~SetupFigureRow() {}

void SetupFigureRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    minimum = natural = static_cast<int>(kHeight);
    return;
  }
  // The name is left out of the width because it can be cut. The three insets stand before the
  // name, between the two and after the figure: 3 * 12 + 20 = 56 for a figure 20 wide.
  minimum = natural = static_cast<int>(std::ceil(3 * rows::kInset + kit::naturalSize(figure_).width));
}

void SetupFigureRow::size_allocate_vfunc(int width, int height, int) {
  const kit::Size name = kit::naturalSize(name_);
  const kit::Size figure = kit::naturalSize(figure_);
  // Both labels get the taller one's height, so they share one vertical position: 18 in a row of
  // 36 puts them at 9.
  const rows::FigureFrames frames =
      rows::figureFrames(width, height, name.width, std::ceil(figure.width), std::max(name.height, figure.height));
  kit::place(name_, frames.name);
  kit::place(figure_, frames.figure);
}

}  // namespace velmora::setup

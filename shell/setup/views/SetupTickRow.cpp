/*
 * Puts a check box and two labels into one row of fixed height, then measures and places them with
 * the shared row arithmetic. The labels are silenced and clicks on the row are handed to the box,
 * which leaves the box as the one part to operate.
 */
#include "shell/setup/views/SetupTickRow.hpp"

#include <algorithm>
#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/setup/views/SetupLabel.hpp"
#include "shell/setup/views/SetupRowLayout.hpp"

namespace velmora::setup {

namespace {}

SetupTickRow::SetupTickRow(kit::PromptCheckbox& box, std::string_view title, std::string_view detail)
    : Glib::ObjectBase("VelmoraSetupTickRow"), box_(box) {
  kit::quietContainer(*this);
  set_name("setup.tickRow");
  setupLabel(title_, title, kit::kBodyStyle, 500, kit::ColorToken::ink);
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  setupLabel(detail_, detail, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  silence(title_);
  silence(detail_);
  box_.set_parent(*this);
  title_.set_parent(*this);
  detail_.set_parent(*this);
  pressControlOnRowClick(*this, box_);
}

SetupTickRow::~SetupTickRow() {}

void SetupTickRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                 int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    minimum = natural = static_cast<int>(kHeight);
    return;
  }
  // Rounded up here and again when placing, so the detail is not given less than its natural
  // width.
  const double detail = std::ceil(kit::naturalSize(detail_).width);
  // The title is left out, so a long one cannot widen the row. At exactly this width tickFrames
  // leaves the title no room; it lives on whatever the row is given beyond that.
  minimum = natural = static_cast<int>(2 * rows::kInset + kit::PromptCheckbox::kSide + 2 * rows::kGap + detail);
}

void SetupTickRow::size_allocate_vfunc(int width, int height, int) {
  const kit::Size title = kit::naturalSize(title_);
  const kit::Size detail = kit::naturalSize(detail_);
  // The title's height serves both labels, which share the body style.
  const rows::TickFrames frames =
      rows::tickFrames(width, height, kit::PromptCheckbox::kSide, title.width, std::ceil(detail.width), title.height);
  kit::place(box_, frames.control);
  kit::place(title_, frames.title);
  kit::place(detail_, frames.detail);
}

}  // namespace velmora::setup

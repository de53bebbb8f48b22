/*
 * Shows one saved answer as a host, a kind and a pop-up, and turns a pick in the pop-up into a
 * call of `onChoose`. The entry is the source of truth: a pick reports a choice but leaves the
 * entry alone, and `update` later brings in the new answer. The pop-up's position is derived from
 * the entry both at construction and on update.
 */
#include "shell/privacy/views/SavedPermissionRow.hpp"

#include <algorithm>
#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/TableRowLabel.hpp"

namespace velmora::privacy {
namespace {

constexpr double kInset = 16;
constexpr double kGap = 12;
constexpr double kBand = 40;

}  // namespace

// `choice_` is built from `entry_`, not from the parameter, which has been moved from by then;
// this relies on `entry_` being declared before it.
SavedPermissionRow::SavedPermissionRow(SavedPermissionEntry entry, const SavedPermissionWords& words, bool isFirst,
                                       kit::Shape shape)
    : Glib::ObjectBase("VelmoraSavedPermissionRow"),
      entry_(std::move(entry)),
      rule_(isFirst ? nullptr : std::make_unique<settings::SettingsRule>()),
      choice_(entry_.spoken, {words.allowed, words.notAllowed, words.askNextTime}, {words.allowed, words.notAllowed},
              savedPermissionAnswerPosition(entry_.answer), shape, "settings.savedPermission") {
  kit::quietContainer(*this);
  set_name("settings.savedPermissionRow");
  kit::styleTableRowLabel(host_, kit::kBodyStyle, 500, kit::ColorToken::ink);
  kit::styleTableRowLabel(kind_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  host_.set_text(entry_.host);
  kind_.set_text(entry_.kindName);
  if (rule_) rule_->set_parent(*this);
  host_.set_parent(*this);
  kind_.set_parent(*this);
  choice_.set_parent(*this);
  choice_.onChange = [this](int position) { picked(position); };
}

// GTK expects children attached with `set_parent` to be unparented before their parent is
// finalized.
SavedPermissionRow::~SavedPermissionRow() {
  choice_.unparent();
  kind_.unparent();
  host_.unparent();
  if (rule_) rule_->unparent();
}

void SavedPermissionRow::update(SavedPermissionEntry entry) {
  entry_ = std::move(entry);
  const int position = savedPermissionAnswerPosition(entry_.answer);
  // The index is set just when it differs, so a pick that the new entry confirms leaves the pop-up
  // untouched.
  if (choice_.selectedIndex() != position) choice_.setSelectedIndex(position);
}

void SavedPermissionRow::picked(int position) {
  const auto choice = savedPermissionChoiceAt(position);
  if (!choice) return;
  // "Ask next time" is no answer to show: the saved one stays until the list drops the row.
  if (*choice == SavedPermissionChoice::askNextTime)
    choice_.setSelectedIndex(savedPermissionAnswerPosition(entry_.answer));
  // The entry passed on still carries the old answer; the new one is in the choice.
  onChoose(entry_, *choice);
}

void SavedPermissionRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                       int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    // This must agree with the list's own sum: a first row of 40 and later rows of 41 give 40 per
    // row plus 1 between two.
    minimum = natural = static_cast<int>(kBand) + (rule_ ? 1 : 0);
    return;
  }
  minimum = natural = 0;
}

// Places the parts from right to left, each one starting from the left edge of the last. At width
// 400 with a pop-up 120 wide and a kind 60 wide, the pop-up starts at 264 and the kind at 188,
// which leaves the host at most 160.
void SavedPermissionRow::size_allocate_vfunc(int width, int, int) {
  const double top = rule_ ? 1 : 0;
  const double right = width - kInset;
  if (rule_) kit::place(*rule_, {kInset, 0, std::max(0.0, width - 2 * kInset), 1});
  const kit::Size choice = kit::naturalSize(choice_);
  const kit::Rect choiceFrame{right - choice.width, std::round(top + (kBand - choice.height) / 2), choice.width,
                              choice.height};
  kit::place(choice_, choiceFrame);
  const kit::Size kind = kit::tableRowLabelSize(kind_);
  const double kindLeft = choiceFrame.x - kGap - kind.width - 4;
  kit::place(kind_, {kindLeft, std::round(top + (kBand - kind.height) / 2), kind.width + 4, kind.height});
  const kit::Size host = kit::tableRowLabelSize(host_);
  // The host is the part that gives way in a narrow row, down to nothing. The label's extra 4 also
  // keeps the upper bound above 0, as `std::clamp` needs the bounds in order.
  const double hostWidth = std::clamp(kindLeft - kGap - kInset, 0.0, host.width + 4);
  kit::place(host_, {kInset - 2, std::round(top + (kBand - host.height) / 2), hostWidth, host.height});
}

}  // namespace velmora::privacy

/*
 * Lays out a label, a help label and a caller's control by hand in a row of fixed width. The
 * constructor measures the control's natural width once, and the choice between beside and stacked
 * holds for the row's life. Size requests and allocation both take their vertical positions from
 * heights(), so the height asked for and the places given come from one calculation. A change of
 * help text or appearance goes through showHelp(), which rebuilds the help label's look and asks
 * for a new size.
 */
#include "shell/settings/views/SettingsRow.hpp"

#include <cmath>

#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::settings {
namespace {

const kit::KitClassInit::Data rowClass{GTK_ACCESSIBLE_ROLE_GENERIC, "velmora-settings-row", false};

const kit::TypeStyle bodyStyle{.family = kit::TypeStyle::Family::system, .size = 13, .lineHeight = 18, .weight = 400};

// GTK takes whole points, so a fraction is rounded up to keep the last line uncut: 17.2 becomes
// 18.
int whole(double points) { return static_cast<int>(std::ceil(points)); }

}  // namespace

SettingsRow::SettingsRow(std::string_view label, std::string_view help, Gtk::Widget& control, double width,
                         double inset)
    : Glib::ObjectBase("VelmoraSettingsRow"),
      KitClassInit(rowClass),
      width_(width),
      inset_(inset),
      control_(control),
      help_(help) {
  label_.set_text(std::string(label));
  kit::styleLabel(label_, bodyStyle, 500, kit::ColorToken::ink);
  label_.set_xalign(0);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  helpLabel_.set_wrap(true);
  helpLabel_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  helpLabel_.set_xalign(0);
  helpLabel_.set_selectable(false);
  // Every child parented here needs its unparent() in releaseChildren(), since GTK warns about a
  // widget finalized with children left.
  label_.set_parent(*this);
  helpLabel_.set_parent(*this);
  control_.set_parent(*this);

  int minimum = 0;
  int natural = 0;
  int baseline = 0;
  control_.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
  // Nothing else sets layout_, so a control that grows wider later keeps the place chosen here.
  layout_ = settingsRowLayout(width_, inset_, natural);
  showHelp();
  // The prefix's colour is resolved for the appearance, so it follows a change of it.
  kit::watchAppearance(*this, [this] { showHelp(); });
  // GTK asks a widget to give up its children when it is disposed, which for a row owned by its
  // parent comes before the C++ destructor.
  destroyed_ = signal_destroy().connect([this] { releaseChildren(); });
}

SettingsRow::~SettingsRow() {
  // The handler captures this, so it is cut off before the members it would use are destroyed.
  destroyed_.disconnect();
  releaseChildren();
}

void SettingsRow::releaseChildren() {
  // Both the destroy signal and the destructor end here; the flag lets only the first of them
  // unparent the children.
  if (released_) return;
  released_ = true;
  label_.unparent();
  helpLabel_.unparent();
  control_.unparent();
}

void SettingsRow::setHelp(std::string_view help, std::optional<std::string_view> highlightedPrefix) {
  std::optional<std::string> prefix;
  // A prefix the help text doesn't begin with is dropped, so prefix_ is never longer than help_
  // and its size can serve as an end index.
  if (highlightedPrefix && !highlightedPrefix->empty() && help.starts_with(*highlightedPrefix))
    prefix = std::string(*highlightedPrefix);
  if (help == help_ && prefix == prefix_) return;
  help_ = help;
  prefix_ = std::move(prefix);
  showHelp();
}

void SettingsRow::showHelp() {
  helpLabel_.set_text(help_);
  // This styling comes first because the prefix's attributes are added to the list read back from
  // the label afterwards.
  kit::styleLabel(helpLabel_, bodyStyle, 400, kit::ColorToken::inkMuted);
  if (prefix_) {
    Pango::AttrList attributes = helpLabel_.get_attributes();
    // Pango counts attribute indexes in bytes, as size() does, so a prefix with multi-byte
    // characters is covered whole.
    const auto end = static_cast<unsigned>(prefix_->size());
    auto tabular = Pango::Attribute::create_attr_font_features("tnum 1");
    tabular.set_start_index(0);
    tabular.set_end_index(end);
    attributes.insert(tabular);
    const Gdk::RGBA ink = kit::Tokens::resolve(kit::ColorToken::ink, kit::appearanceOf(*this));
    auto color = Pango::Attribute::create_attr_foreground(static_cast<guint16>(ink.get_red_u()),
                                                          static_cast<guint16>(ink.get_green_u()),
                                                          static_cast<guint16>(ink.get_blue_u()));
    color.set_start_index(0);
    color.set_end_index(end);
    attributes.insert(color);
    helpLabel_.set_attributes(attributes);
  }
  // The final -1 ends GTK's variable list of properties and values.
  gtk_accessible_update_property(GTK_ACCESSIBLE(control_.gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, help_.c_str(),
                                 -1);
  // New text may wrap to another number of lines and so change the row's height.
  queue_resize();
}

SettingsRowHeights SettingsRow::heights() const {
  int minimum = 0;
  int help = 0;
  int baseline = 0;
  helpLabel_.measure(Gtk::Orientation::VERTICAL, whole(layout_.textWidth), minimum, help, baseline, baseline);
  int control = 0;
  control_.measure(Gtk::Orientation::VERTICAL, -1, minimum, control, baseline, baseline);
  return settingsRowHeights(layout_, help, control);
}

void SettingsRow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  // Minimum and natural are equal and the offered size is ignored, in keeping with the
  // constant-size request mode: the help text wraps to layout_, not to what the parent offers.
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? whole(width_) : whole(heights().height);
}

void SettingsRow::size_allocate_vfunc(int width, int, int) {
  const SettingsRowHeights h = heights();
  const int textWidth = static_cast<int>(std::floor(layout_.textWidth));
  const int inset = static_cast<int>(std::round(inset_));
  label_.size_allocate(Gtk::Allocation(inset, whole(h.labelTop), textWidth, whole(h.labelHeight)), -1);
  helpLabel_.size_allocate(Gtk::Allocation(inset, whole(h.helpTop), textWidth, whole(h.helpHeight)), -1);
  int minimum = 0;
  int controlWidth = 0;
  int controlHeight = 0;
  int baseline = 0;
  control_.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, controlWidth, baseline, baseline);
  control_.measure(Gtk::Orientation::VERTICAL, controlWidth, minimum, controlHeight, baseline, baseline);
  // Beside the text the control ends flush with the trailing edge, with no inset there: a width of
  // 606 and a control of 40 give x = 566.
  const int x = layout_.stacked ? inset : width - controlWidth;
  control_.size_allocate(Gtk::Allocation(x, static_cast<int>(std::round(h.controlTop)), controlWidth, controlHeight),
                         -1);
}

}  // namespace velmora::settings

/*
 * Turns symbol names into theme icons and draws them as buttons. The constructor routes both a
 * pointer release and a press key into performClick, which calls onPress while the button is
 * sensitive. setSymbol stores the symbol, its tint and its label and notes whether the theme has
 * the icon; snapshot_vfunc paints background, symbol and focus ring from that state. Colours are
 * worked out at each drawing, so a change of state only has to queue a redraw.
 */
#include "shell/kit/IconButton.hpp"

#include <gtk/gtk.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/snapshot.h>

#include <array>
#include <cmath>

#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/ControlTooltip.hpp"
#include "shell/kit/Painting.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data iconButtonClass{GTK_ACCESSIBLE_ROLE_BUTTON, "velmora-icon-button"};

// Drawn by the kit itself.
constexpr std::string_view kUpDownChevron = "chevron.up.chevron.down";

struct SymbolName {
  std::string_view symbol;
  std::string_view icon;
};

// The size has to follow the entries: a 25th entry under a size of 24 does not compile, and a slot
// left over would be an empty entry that an empty name matches.
constexpr std::array<SymbolName, 24> symbolNames{{
    {"chevron.left", "go-previous-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    {"chevron.up", "go-up-symbolic"},
    {"chevron.down", "go-down-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"plus", "list-add-symbolic"},
    {"minus", "list-remove-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.down.to.line", "folder-download-symbolic"},
    {"lock", "changes-prevent-symbolic"},
    {"mic", "audio-input-microphone-symbolic"},
    {"video", "camera-video-symbolic"},
    {"camera", "camera-photo-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"sidebar.left", "sidebar-show-symbolic"},
    {"globe", "web-browser-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"gearshape.2", "emblem-system-symbolic"},
    {"doc", "text-x-generic-symbolic"},
    {"folder", "folder-symbolic"},
    {"hand.raised", "action-unavailable-symbolic"},
    {"stop.fill", "media-playback-stop-symbolic"},
}};

}  // namespace

std::string symbolIconName(std::string_view symbol) {
  for (const auto& entry : symbolNames) {
    if (entry.symbol == symbol) return std::string(entry.icon);
  }
  // A name that is not in the table is taken for an icon name itself and returned unchanged.
  return std::string(symbol);
}

// KitControl reads options.shape before options is moved from, since bases are initialized before
// members; the body has to use options_ instead.
IconButton::IconButton(std::string_view symbol, std::string_view description, ColorToken tint, Options options)
    : Glib::ObjectBase("VelmoraIconButton"),
      KitClassInit(iconButtonClass),
      KitControl(options.shape),
      options_(std::move(options)) {
  set_name(options_.identifier);
  if (options_.fillsOnHover) trackHover();
  dimWhenDisabled();
  setSymbol(symbol, description, tint);
  pressOnRelease([this] { performClick(); });
  handleKeys([this](guint keyval, GdkModifierType state) {
    if (!isButtonPressKey(keyval, state)) return false;
    performClick();
    return true;
  });
}

void IconButton::setSymbol(std::string_view symbol, std::string_view description, ColorToken tint) {
  if (symbol == symbol_) return;
  symbol_ = std::string(symbol);
  tint_ = tint;
  accessibleLabel_ = std::string(description);
  setAccessibleLabel(accessibleLabel_);
  // Comes after the label is stored, because the tooltip text is built from it.
  showTooltip();
  const auto theme = Gtk::IconTheme::get_for_display(get_display());
  // The up-down chevron counts as present without asking the theme, because snapshot_vfunc has it
  // drawn by the kit.
  hasImage_ = symbol_ == kUpDownChevron || (theme && theme->has_icon(symbolIconName(symbol_)));
  queue_draw();
}

void IconButton::setKey(std::optional<std::string> key) {
  if (key == key_) return;
  key_ = std::move(key);
  showTooltip();
}

void IconButton::showTooltip() {
  const std::string text = controlTooltip(accessibleLabel_, key_);
  if (text.empty()) {
    set_has_tooltip(false);
  } else {
    set_tooltip_text(text);
  }
}

void IconButton::setEnabled(bool enabled) { set_sensitive(enabled); }

void IconButton::updateFill() { queue_draw(); }

void IconButton::performClick() {
  // Checked here so that pointer and key presses obey the same rule.
  if (!is_sensitive()) return;
  onPress();
}

ControlColors IconButton::colors() const {
  return iconButtonColors(options_.fillsOnHover, options_.isOutlined, isHovered_, is_sensitive());
}

double IconButton::cornerRadius() const {
  return drawableRadius(iconButtonRadius(options_.isOutlined, shape_),
                        {static_cast<double>(get_width()), static_cast<double>(get_height())});
}

void IconButton::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
  // Rounded up: an icon size of 15.2 asks for 16 points, while snapshot_vfunc draws the icon at
  // 15, centred with half a point on each side.
  minimum = natural = static_cast<int>(std::ceil(options_.iconSize));
  minimumBaseline = naturalBaseline = -1;
}

void IconButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const Appearance look = appearance();
  auto* s = snapshot->gobj();
  painting::controlBackground(s, bounds, cornerRadius(), colors(), look);
  if (symbol_ == kUpDownChevron) {
    // Centred in a fixed 16 by 16 box, whatever the icon size: a button 24 wide puts it at x = 4.
    painting::upDownChevron(s, Rect{(bounds.width - 16) / 2, (bounds.height - 16) / 2, 16, 16},
                            Tokens::resolve(tint_, look));
  } else if (hasImage_) {
    const auto theme = Gtk::IconTheme::get_for_display(get_display());
    const int size = static_cast<int>(std::lround(options_.iconSize));
    // The size stays in logical points; the scale factor lets the theme choose an icon that is
    // sharp on a scaled window.
    const auto icon = theme->lookup_icon(symbolIconName(symbol_), size, get_scale_factor());
    if (icon) {
      // GTK reads these colours by position: foreground, error, warning, success. The tint
      // therefore has to come first.
      const std::array<GdkRGBA, 4> colors{
          *Tokens::resolve(tint_, look).gobj(), *Tokens::resolve(ColorToken::danger, look).gobj(),
          *Tokens::resolve(ColorToken::warn, look).gobj(), *Tokens::resolve(ColorToken::ok, look).gobj()};
      graphene_point_t at;
      graphene_point_init(&at, static_cast<float>((bounds.width - size) / 2),
                          static_cast<float>((bounds.height - size) / 2));
      // Save and restore keep this shift from reaching the ring drawn afterwards.
      gtk_snapshot_save(s);
      gtk_snapshot_translate(s, &at);
      gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(icon->gobj()), GDK_SNAPSHOT(s), size, size,
                                               colors.data(), colors.size());
      gtk_snapshot_restore(s);
    }
  }
  // The ring goes last so that neither the background nor the symbol covers it.
  placeRing();
  snapshotRing(snapshot);
}

}  // namespace velmora::kit

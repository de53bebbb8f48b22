#include "shell/memory/views/MemoryMeterView.hpp"

#include <gtkmm/snapshot.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/MarkImage.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/memory/MemoryPanelModel.hpp"
#include "shell/memory/views/MemoryLayout.hpp"
#include "shell/memory/views/MeterColors.hpp"

namespace velmora::memory {

namespace {

const kit::KitClassInit::Data kMeterClass{GTK_ACCESSIBLE_ROLE_BUTTON, "memorymeter", true};

std::string restingWords(int count) {
  if (count < 1) return "No tabs resting";
  if (count == 1) return "1 tab resting";
  return std::to_string(count) + " tabs resting";
}

}  // namespace

const std::optional<kit::SceneArt::Art>& MemoryMeterView::treelineArt() {
  // Read once for the run: missing art is logged once and every meter draws without it.
  static const auto* art = new std::optional<kit::SceneArt::Art>(
      kit::SceneArt::load(kit::SceneArt::Kind::treeline, kit::SceneArt::applicationBundle()));
  return *art;
}

MemoryMeterView::MemoryMeterView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraMemoryMeterView"), kit::KitClassInit(kMeterClass), kit::PanelToggle(shape) {
  set_name("sidebar.memoryMeter");
  kit::styleLabel(state_, kit::kBodyStyle, 500, kit::ColorToken::ink);
  kit::styleLabel(resting_, kit::kBodyStyle, 400, kit::ColorToken::inkMuted);
  resting_.set_ellipsize(Pango::EllipsizeMode::END);
  figure_.set_parent(*this);
  for (Gtk::Label* label : {&state_, &resting_}) {
    label->set_single_line_mode(true);
    label->set_xalign(0);
    kit::hideFromAccessibility(*label);
    label->set_parent(*this);
  }
  setAccessibleLabel(spokenLabel_);
  treelineArt();
  showReading();
}

MemoryMeterView::~MemoryMeterView() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

double MemoryMeterView::cornerRadius() const { return shape_ == kit::Shape::rounded ? 6 : 0; }

void MemoryMeterView::update(const std::optional<MemoryMeterModel::Reading>& reading, const std::string& spokenLabel,
                             bool open) {
  if (spokenLabel != spokenLabel_) {
    spokenLabel_ = spokenLabel;
    setAccessibleLabel(spokenLabel_);
  }
  if (setOpen(open)) queue_draw();
  if (reading == reading_) return;
  // A reading comes every second; most change only the figure's text, which redraws itself. The
  // meter draws again only for what it paints: a reading appearing or going, the state's colour, or
  // a fill that lands on other pixels.
  const bool repaint = reading_.has_value() != reading.has_value() || (reading_ && reading_->state != reading->state);
  const bool animate = reading_ && reading;
  reading_ = reading;
  showReading();
  const bool moved = placeFill(animate ? kit::Animated::yes : kit::Animated::no);
  if (repaint || moved) queue_draw();
}

void MemoryMeterView::showReading() {
  const bool shown = reading_.has_value();
  for (Gtk::Widget* text : std::initializer_list<Gtk::Widget*>{&figure_, &state_, &resting_}) text->set_visible(shown);
  if (!reading_) return;
  figure_.setTwoToneText(reading_->used, " / " + reading_->budget, kit::ColorToken::inkMuted, look_);
  const std::string state = stateWords(reading_->state);
  const std::string resting = restingWords(reading_->restingTabs);
  if (state_.get_text().raw() != state || resting_.get_text().raw() != resting) {
    state_.set_text(state);
    resting_.set_text(resting);
    queue_allocate();
  }
}

// Moves the shown fill towards the reading's, easing when `animated` allows it and the desktop animates;
// answers whether that changes any pixel.
bool MemoryMeterView::placeFill(kit::Animated animated) {
  const double previousTarget = fill_.target();
  const double target = reading_ ? std::clamp(reading_->fill, 0.0, 1.0) : 0;
  const double scale = deviceScale();
  const auto frames = layout::meter({static_cast<double>(get_width()), static_cast<double>(get_height())}, scale);
  // No track yet: the first draw shows the target.
  if (!frames) {
    fill_.jumpTo(target);
    return false;
  }
  // An animation under way eases on to a target that lands on the same pixels.
  if (fill_.isMoving() && !layout::meterFillMoves(frames->track, previousTarget, target, scale)) {
    fill_.retarget(target);
    return false;
  }
  const int step = layout::meterFillStep(frames->track, fill_.shown(), target, scale);
  const bool moves = step > 0;
  // A step of one device pixel eased shows the same single change a jump shows, only later and after
  // a dozen frames, each of which lays the window out: it is drawn at once. The desktop's animation
  // setting is asked only for a fill that moves further: asking costs more than the rest of a
  // reading that moves nothing.
  if (step <= 1 || animated == kit::Animated::no || kit::animatedFor(*this) == kit::Animated::no) {
    fill_.jumpTo(target);
    return moves;
  }
  fill_.easeTo(target);
  return true;
}

void MemoryMeterView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  minimum = natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(layout::kMeterHeight) : 0;
  minimumBaseline = naturalBaseline = -1;
}

void MemoryMeterView::size_allocate_vfunc(int width, int height, int baseline) {
  PanelToggle::size_allocate_vfunc(width, height, baseline);
  const double scale = deviceScale();
  const auto frames = layout::meter({static_cast<double>(width), static_cast<double>(height)}, scale);
  if (!frames) return;
  const auto centred = [scale](const kit::Rect& row, double height) {
    return kit::roundToPixels(row.y + (row.height - height) / 2, scale);
  };
  const double figureHeight = std::ceil(kit::naturalSize(figure_).height);
  kit::place(figure_, {frames->figureRow.x - 2, centred(frames->figureRow, figureHeight), frames->figureRow.width + 4,
                       figureHeight});
  const kit::Size stateSize = kit::naturalSize(state_);
  const double stateX = frames->dot.x + 8 + 6;
  const double rowEnd = frames->statusRow.x + frames->statusRow.width;
  const double stateWidth = std::max(0.0, std::min(std::ceil(stateSize.width) - 4, rowEnd - stateX));
  kit::place(state_, {stateX - 2, centred(frames->statusRow, std::ceil(stateSize.height)), stateWidth + 4,
                      std::ceil(stateSize.height)});
  const double restingX = stateX + stateWidth + 8;
  const double restingHeight = std::ceil(kit::naturalSize(resting_).height);
  kit::place(resting_, {restingX - 2, centred(frames->statusRow, restingHeight), std::max(0.0, rowEnd - restingX) + 4,
                        restingHeight});
}

void MemoryMeterView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  auto* raw = snapshot->gobj();
  const double width = get_width(), height = get_height();
  const kit::Appearance look = appearance();
  const double scale = deviceScale();
  const kit::Rect bounds{0, 0, width, height};
  const double radius = cornerRadius();
  if (isOpen()) {
    if (shape_ == kit::Shape::rounded) {
      const auto placements =
          kit::shadowPlacements(kit::Tokens::layers(&kit::Tokens::smallShadow, look), bounds, radius);
      // The main shadow only.
      if (!placements.empty()) kit::painting::shadow(raw, placements.front());
    }
    kit::painting::fill(raw, bounds, radius, kit::Tokens::resolve(kit::ColorToken::raised, look));
  } else if (isHovered_) {
    kit::painting::fill(raw, bounds, radius, kit::Tokens::resolve(kit::ColorToken::ground, look));
  }
  const auto frames = layout::meter({width, height}, scale);
  if (frames) {
    if (const auto& art = treelineArt()) {
      const auto map = layout::treelineMap(art->viewBox, frames->treeline);
      std::vector<Gdk::RGBA> colors;
      colors.reserve(art->shapes.size());
      for (std::size_t index = 0; index < art->shapes.size(); ++index) {
        const auto& shape = art->shapes[index];
        // With the panel open the ground meets the raised backing.
        colors.push_back(isOpen() && index + 1 == art->shapes.size()
                             ? kit::resolvedColor(look, shape.fill(kit::Appearance::dark),
                                                  kit::Tokens::resolve(kit::ColorToken::ground, look))
                             : shape.fill(look));
      }
      treeline_.append(raw, *art, {frames->treeline, map.sx, map.sy, map.tx, map.ty}, colors, scale);
    }
    const double trackRadius = shape_ == kit::Shape::rounded ? 4 : 0;
    kit::painting::fill(raw, frames->track, trackRadius, kit::Tokens::resolve(kit::ColorToken::raised, look));
    kit::painting::stroke(raw, frames->track, trackRadius, 1, kit::Tokens::resolve(kit::ColorToken::border, look));
    if (reading_) {
      const Gdk::RGBA stateColor = kit::Tokens::resolve(meterColor(reading_->state), look);
      const kit::Rect fill = layout::meterFill(frames->track, fill_.shown(), scale);
      if (fill.width > 0) kit::painting::fill(raw, fill, shape_ == kit::Shape::rounded ? 3 : 0, stateColor);
      kit::painting::fill(raw, frames->dot, shape_ == kit::Shape::rounded ? 4 : 0, stateColor);
      kit::MarkImage::named("SceneVelmora").draw(raw, layout::meterBird(frames->track, fill_.shown(), scale));
    }
  }
  for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling())
    snapshot_child(*child, snapshot);
  snapshotRing(snapshot);
}

}  // namespace velmora::memory

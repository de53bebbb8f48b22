#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/Segment.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::kit {

// A few choices side by side on a track, the selected one filled in `ink`; a radio group whose segments
// are the radio buttons. Picking another segment tells `onChange`; setting the index from code does not.
class SegmentedChoice : private KitClassInit, public Gtk::Widget, public ShapeFollowing {
 public:
  SegmentedChoice(std::string_view label, const std::vector<std::string>& choices, int selectedIndex, Shape shape,
                  std::string_view identifier);
  ~SegmentedChoice() override;

  std::function<void(int)> onChange = [](int) {};

  int selectedIndex() const { return selectedIndex_; }
  // Selects the segment (an index outside the list selects none) without calling `onChange`.
  void setSelectedIndex(int index);
  // What a segment's pick does.
  void pick(int index);
  void follow(Shape shape) override;
  Shape shape() const { return shape_; }

  const std::vector<std::unique_ptr<Segment>>& segments() const { return segments_; }
  // The selected segment's title; empty when the index names no segment.
  std::string selectedTitle() const;
  SegmentedGeometry geometry() const;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  void updateAccessibleValue();
  void releaseSegments();
  sigc::connection destroyed_;

  int selectedIndex_;
  Shape shape_;
  std::vector<std::unique_ptr<Segment>> segments_;
};

}  // namespace velmora::kit

#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <optional>

#include "shell/kit/TextButton.hpp"
#include "shell/memory/OfferHold.hpp"
#include "shell/memory/RestOffers.hpp"

namespace velmora::memory {

// An offer to rest tabs as a row: a Rest button titled with the offer and, to its right, what it
// frees. The sidebar's row (under the meter) keeps 8 points on each side; the memory panel's starts
// at its left edge and takes the primary look. Pointing at it or focusing its button holds the offer.
class RestOfferRow : public Gtk::Widget {
 public:
  enum class Place { sidebar, panel };

  RestOfferRow(kit::Shape shape, Place place);
  ~RestOfferRow() override;

  std::function<void()> onRest = [] {};
  std::function<void(bool holding)> onHold = [](bool) {};

  // The sidebar's row: shows the offer, or hides without one (releasing its hold).
  void update(const std::optional<RestOfferFigures>& offer);
  // The panel's row: shows the offer with its own frees and spoken texts; without one nothing changes.
  void update(const std::optional<RestOfferFigures>& offer, const std::optional<std::string>& frees,
              const std::optional<std::string>& spoken);
  // Leaving: hover and focus drop, so the hold ends.
  void release();

  kit::TextButton& button() { return button_; }
  const Gtk::Label& freesLabel() const { return frees_; }
  bool isHolding() const { return hold_.isHolding(); }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Place place_;
  kit::TextButton button_;
  Gtk::Label frees_;
  OfferHold hold_;
};

}  // namespace velmora::memory

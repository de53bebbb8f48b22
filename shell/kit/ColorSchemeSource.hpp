#pragma once

#include <sigc++/signal.h>

namespace velmora::kit {

// Where the desktop's light or dark preference comes from; tests hand in their own.
class ColorSchemeSource {
 public:
  virtual ~ColorSchemeSource() = default;
  virtual bool prefersDark() const = 0;
  // Emitted after the preference changed.
  virtual sigc::signal<void()>& signalChanged() = 0;
};

}  // namespace velmora::kit

#pragma once

#include <algorithm>
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "shell/base/ObservationPoint.hpp"

namespace velmora::window {

// The open windows of the run in two orders — front first (the window the user was in last at the
// front) and in the order they opened — with what each feature registered of each window: its
// "face", the window as that feature reaches it (the window as the Nests reach it, as the session
// keeper sees it, …). A model that wants "the windows, as X" takes `as<X>()` instead of a lambda over
// the application's own list. Reading the list registers the running tracker; adding, removing or
// reordering windows tells it. Main thread only.
template <class Window>
class WindowList {
 public:
  WindowList() = default;
  WindowList(const WindowList&) = delete;
  WindowList& operator=(const WindowList&) = delete;

  // A new window goes in front.
  void add(Window& window) {
    entries_.push_back(Entry{&window, {}});
    front_.insert(front_.begin(), &window);
    point_.noteChange();
  }
  void remove(const Window& window) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& entry) { return entry.window == &window; });
    std::erase(front_, &window);
    if (entries_.size() != before) point_.noteChange();
  }
  // The user went to the window.
  void bringToFront(const Window& window) {
    const auto at = std::find(front_.begin(), front_.end(), &window);
    if (at == front_.end() || at == front_.begin()) return;
    std::rotate(front_.begin(), at, at + 1);
    point_.noteChange();
  }

  // Front first.
  std::vector<Window*> frontFirst() const {
    point_.noteRead();
    return front_;
  }
  // In the order they opened.
  std::vector<Window*> inOpeningOrder() const {
    point_.noteRead();
    std::vector<Window*> windows;
    for (const Entry& entry : entries_) windows.push_back(entry.window);
    return windows;
  }
  bool empty() const {
    point_.noteRead();
    return entries_.empty();
  }
  bool contains(const Window& window) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.window == &window; });
  }

  // Registers a feature's face of one window; the face goes with the window.
  template <class Face>
  void setFace(const Window& window, Face* face) {
    for (Entry& entry : entries_)
      if (entry.window == &window) entry.faces[std::type_index(typeid(Face))] = face;
    point_.noteChange();
  }
  template <class Face>
  Face* face(const Window& window) const {
    for (const Entry& entry : entries_) {
      if (entry.window != &window) continue;
      const auto found = entry.faces.find(std::type_index(typeid(Face)));
      return found == entry.faces.end() ? nullptr : static_cast<Face*>(found->second);
    }
    return nullptr;
  }
  // Every window's face of that kind, front first; windows without one are left out.
  template <class Face>
  std::vector<Face*> all() const {
    std::vector<Face*> faces;
    for (Window* window : frontFirst())
      if (Face* found = face<Face>(*window)) faces.push_back(found);
    return faces;
  }
  // The same, as a function for a model that takes "the windows, as X".
  template <class Face>
  std::function<std::vector<Face*>()> as() const {
    return [this] { return all<Face>(); };
  }

 private:
  struct Entry {
    Window* window;
    std::unordered_map<std::type_index, void*> faces;
  };
  std::vector<Entry> entries_;
  std::vector<Window*> front_;
  mutable base::ObservationPoint point_;
};

}  // namespace velmora::window

#include "shell/requests/WindowSheets.hpp"

#include <glibmm/main.h>

namespace velmora::requests {

struct WindowSheets::Attachment::State {
  int attached = 0;
  int panels = 0;
  sigc::signal<void()> ended;
};

namespace {

constexpr const char* kSheetsKey = "velmora-window-sheets";

}  // namespace

WindowSheets::Attachment::~Attachment() {
  --(panel_ ? state_->panels : state_->attached);
  // The record may go with its window before the next turn: the turn holds only a weak reference.
  std::weak_ptr<State> weak = state_;
  Glib::signal_idle().connect_once([weak] {
    if (auto state = weak.lock()) state->ended.emit();
  });
}

WindowSheets::WindowSheets() : state_(std::make_shared<Attachment::State>()) {}

WindowSheets::~WindowSheets() = default;

WindowSheets& WindowSheets::of(Gtk::Window& window) {
  auto* object = G_OBJECT(window.gobj());
  if (auto* found = static_cast<WindowSheets*>(g_object_get_data(object, kSheetsKey))) return *found;
  auto* made = new WindowSheets();
  g_object_set_data_full(object, kSheetsKey, made, [](gpointer data) { delete static_cast<WindowSheets*>(data); });
  return *made;
}

bool WindowSheets::hasSheet() const { return state_->attached > 0; }

std::unique_ptr<WindowSheets::Attachment> WindowSheets::attach() {
  ++state_->attached;
  return std::unique_ptr<Attachment>(new Attachment(state_, false));
}

bool WindowSheets::hasPanel() const { return state_->panels > 0; }

std::unique_ptr<WindowSheets::Attachment> WindowSheets::attachPanel() {
  ++state_->panels;
  return std::unique_ptr<Attachment>(new Attachment(state_, true));
}

sigc::signal<void()>& WindowSheets::signalEnded() { return state_->ended; }

}  // namespace velmora::requests

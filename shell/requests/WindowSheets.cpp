/*
 * Counts the questions, notices and panels open on a browser window in one shared state. Each
 * attach call raises a count and returns an object whose destruction lowers that same count, then
 * emits the ended signal from an idle callback. The record hangs on the GTK window as object data,
 * while attachments share ownership of the state, so one that outlives the record still has counts
 * to lower.
 */
#include "shell/requests/WindowSheets.hpp"

#include <glibmm/main.h>

namespace velmora::requests {

// Counts rather than flags, because attachments of one kind may overlap: with two questions open,
// ending one leaves 1, and the window still has a sheet.
struct WindowSheets::Attachment::State {
  int questions = 0;
  int notices = 0;
  int panels = 0;
  sigc::signal<void()> ended;
};

namespace {

constexpr const char* kSheetsKey = "velmora-window-sheets";

}  // namespace

WindowSheets::Attachment::~Attachment() {
  switch (kind_) {
    case Kind::question:
      --state_->questions;
      break;
    case Kind::notice:
      --state_->notices;
      break;
    case Kind::panel:
      --state_->panels;
      break;
  }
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
  // The window's object deletes the record through this callback, so a reference from `of` must
  // not be kept beyond the window.
  g_object_set_data_full(object, kSheetsKey, made, [](gpointer data) { delete static_cast<WindowSheets*>(data); });
  return *made;
}

bool WindowSheets::hasSheet() const { return state_->questions > 0 || state_->notices > 0; }

std::unique_ptr<WindowSheets::Attachment> WindowSheets::attach() {
  ++state_->questions;
  return std::unique_ptr<Attachment>(new Attachment(state_, Attachment::Kind::question));
}

bool WindowSheets::hasQuestion() const { return state_->questions > 0; }

std::unique_ptr<WindowSheets::Attachment> WindowSheets::attachNotice() {
  ++state_->notices;
  return std::unique_ptr<Attachment>(new Attachment(state_, Attachment::Kind::notice));
}

bool WindowSheets::hasPanel() const { return state_->panels > 0; }

std::unique_ptr<WindowSheets::Attachment> WindowSheets::attachPanel() {
  ++state_->panels;
  return std::unique_ptr<Attachment>(new Attachment(state_, Attachment::Kind::panel));
}

sigc::signal<void()>& WindowSheets::signalEnded() { return state_->ended; }

}  // namespace velmora::requests

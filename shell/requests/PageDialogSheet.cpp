#include "shell/requests/PageDialogSheet.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include "shell/requests/SheetWindow.hpp"

namespace velmora::requests {

namespace vi = velmora_interface;

namespace {

// The most room the page's text takes before it scrolls, in pixels.
constexpr int kMessageMaxWidth = 480;
constexpr int kMessageMaxHeight = 320;

struct Texts {
  std::string heading;
  std::string message;
  std::string first;
  std::optional<std::string> second;
  std::optional<std::string> block;
  std::optional<std::string> name;
  std::optional<std::string> password;
};

Texts textsOf(const browser::PageDialogPrompt::Words& words) {
  return std::visit(
      [](const auto& w) -> Texts {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, vi::DialogWordsRecord>) {
          return {w.heading, w.message, w.confirm, w.cancel, w.block, std::nullopt, std::nullopt};
        } else if constexpr (std::is_same_v<W, vi::SignInWordsRecord>) {
          return {w.heading, w.text, w.signIn, w.cancel, std::nullopt, w.name, w.password};
        } else {
          return {w.heading, w.text, w.open, w.cancel, std::nullopt, std::nullopt, std::nullopt};
        }
      },
      words);
}

}  // namespace

PageDialogSheet::PageDialogSheet(const browser::PageDialogPrompt& prompt) : dialog_(prompt.dialog) {
  const Texts texts = textsOf(prompt.words);
  // A page's question holds only its tab: the user can always close the tab or turn to another.
  styleSheetWindow(window_, texts.heading, SheetHold::tab);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
  box->set_margin(20);
  appendSheetLabel(*box, texts.heading, "heading");
  if (!texts.message.empty()) {
    // However long the page's text, the sheet keeps a size that fits the screen, its buttons in
    // reach: a longer text scrolls.
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_propagate_natural_width(true);
    scroller->set_propagate_natural_height(true);
    scroller->set_max_content_width(kMessageMaxWidth);
    scroller->set_max_content_height(kMessageMaxHeight);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    appendSheetLabel(*inner, texts.message);
    scroller->set_child(*inner);
    box->append(*scroller);
  }

  if (const auto* asked = std::get_if<browser::PageDialog::Prompt>(&dialog_->kind())) {
    field_ = std::make_unique<Gtk::Entry>();
    field_->set_text(asked->defaultText);
    field_->set_activates_default(true);
    box->append(*field_);
  } else if (const auto* signIn = std::get_if<browser::PageDialog::SignIn>(&dialog_->kind())) {
    field_ = std::make_unique<Gtk::Entry>();
    field_->set_placeholder_text(texts.name.value_or(""));
    field_->set_text(signIn->user.value_or(""));
    password_ = std::make_unique<Gtk::PasswordEntry>();
    password_->set_property("placeholder-text", Glib::ustring(texts.password.value_or("")));
    password_->set_property("activates-default", true);
    box->append(*field_);
    box->append(*password_);
  }
  if (texts.block) {
    block_ = std::make_unique<Gtk::CheckButton>(*texts.block);
    box->append(*block_);
  }

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  buttons->set_halign(Gtk::Align::END);
  if (texts.second) {
    auto* second = Gtk::make_managed<Gtk::Button>(*texts.second);
    second->signal_clicked().connect([this] { end(SheetEnding::other); });
    buttons->append(*second);
  }
  auto* first = Gtk::make_managed<Gtk::Button>(texts.first);
  first->add_css_class("suggested-action");
  first->signal_clicked().connect([this] { end(SheetEnding::firstButton); });
  buttons->append(*first);
  box->append(*buttons);
  window_.set_child(*box);
  window_.set_default_widget(*first);

  // Escape ends the sheet as its second button would (an alert, with one button, confirms).
  endOnEscapeOrClose(window_, [this] { end(SheetEnding::other); });

  // The focus starts where the user types: the password when the name is known.
  if (password_ && !field_->get_text().empty()) {
    password_->grab_focus();
  } else if (field_) {
    field_->grab_focus();
    field_->select_region(0, -1);
  } else {
    first->grab_focus();
  }
}

PageDialogSheet::~PageDialogSheet() { withdraw(); }

void PageDialogSheet::show(Gtk::Window& parent, Completion done) {
  done_ = std::move(done);
  attachment_ = presentSheet(window_, parent);
}

void PageDialogSheet::end(SheetEnding ending) {
  if (ended_) return;
  ended_ = true;
  SheetFields fields;
  if (field_) fields.field = field_->get_text();
  if (password_) fields.password = password_->get_text();
  // The sheet never keeps what was typed for a sign-in, whichever way it ended.
  if (password_) {
    password_->set_text("");
    field_->set_text("");
  }
  const auto block = block_ && block_->get_active() ? browser::DialogBlock::block : browser::DialogBlock::keep;
  window_.hide();
  attachment_.reset();
  auto done = std::exchange(done_, nullptr);
  if (done) done(sheetAnswer(dialog_->kind(), ending, fields), block);
}

void PageDialogSheet::withdraw() {
  if (ended_) return;
  ended_ = true;
  window_.hide();
  attachment_.reset();
  auto done = std::exchange(done_, nullptr);
  if (done) done(std::nullopt, browser::DialogBlock::keep);
}

}  // namespace velmora::requests

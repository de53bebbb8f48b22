/*
 * Shows a certificate's problems and facts in a window built whole by the constructor. The texts
 * come from certificateProblems and certificateRows and are kept, so the labels and the accessors
 * draw on the same data. show attaches the window to a parent, and "Done", Escape, a close,
 * withdraw and the destructor all lead to end, which acts once.
 */
#include "shell/requests/CertificateSheet.hpp"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>

#include "shell/requests/SheetWindow.hpp"

namespace velmora::requests {

namespace {

// A cell of the rows' grid.
Gtk::Label* plainLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  // What a server put in its certificate is shown as it is, never read as markup.
  label->set_use_markup(false);
  // Keeps an underscore in the text as a character instead of making it a mnemonic.
  label->set_use_underline(false);
  label->set_text(text);
  label->set_wrap(true);
  label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  label->set_xalign(0);
  label->set_yalign(0);
  return label;
}

}  // namespace

CertificateSheet::CertificateSheet(const std::string& site, const CertificateFacts& facts)
    : problems_(certificateProblems(facts.problems)), rows_(certificateRows(facts)) {
  styleSheetWindow(window_, "Certificate");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
  box->set_margin(20);
  appendSheetLabel(*box, site.empty() ? std::string("Certificate") : "Certificate of " + site, "heading");
  for (const std::string& problem : problems_) appendSheetLabel(*box, problem);

  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(6);
  grid->set_column_spacing(12);
  int row = 0;
  for (const CertificateRow& each : rows_) {
    auto* name = plainLabel(each.label);
    name->add_css_class("dim-label");
    name->set_wrap(false);
    // Fingerprints are read digit by digit: in a fixed-width font, 16 pairs a line.
    const bool digits = each.label.ends_with("fingerprint");
    // At 16 pairs a line, a SHA-256 fingerprint (32 pairs) fills two lines and a SHA-1 one (20
    // pairs) takes lines of 16 and 4.
    auto* value = plainLabel(digits ? fingerprintLines(each.value, 16) : each.value);
    value->set_selectable(true);
    value->set_width_chars(36);
    value->set_max_width_chars(48);
    if (digits) {
      // Wrapping is turned off so that the only breaks are those fingerprintLines put in.
      value->set_wrap(false);
      value->add_css_class("monospace");
    }
    grid->attach(*name, 0, row);
    grid->attach(*value, 1, row);
    // One label per row in the same order: value() relies on values_[i] belonging to rows_[i].
    values_.push_back(value);
    ++row;
  }
  box->append(*grid);

  done_ = Gtk::make_managed<Gtk::Button>("Done");
  done_->add_css_class("suggested-action");
  done_->set_halign(Gtk::Align::END);
  done_->signal_clicked().connect([this] { end(); });
  box->append(*done_);
  window_.set_child(*box);
  window_.set_default_widget(*done_);
  done_->grab_focus();

  endOnEscapeOrClose(window_, [this] { end(); });
}

CertificateSheet::~CertificateSheet() { withdraw(); }

const Gtk::Label* CertificateSheet::value(const std::string& label) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].label == label) return values_[i];
  }
  return nullptr;
}

void CertificateSheet::show(Gtk::Window& parent, std::function<void()> done) {
  // A second call while shown, or a call after the end, is ignored and its callback dropped
  // without being called.
  if (attachment_ || ended_) return;
  finished_ = std::move(done);
  attachment_ = presentSheet(window_, parent);
}

void CertificateSheet::withdraw() { end(); }

void CertificateSheet::end() {
  if (ended_) return;
  ended_ = true;
  window_.hide();
  attachment_.reset();
  // The callback is taken out of the member before it runs, and ended_ is already set, so calling
  // withdraw from it does nothing.
  auto finished = std::exchange(finished_, nullptr);
  if (finished) finished();
}

}  // namespace velmora::requests

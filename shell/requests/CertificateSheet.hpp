#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/requests/CertificateDetails.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::requests {

// The details of a server's certificate that a page could not be trusted with, as a sheet on the
// browser window: the site, what is wrong with the certificate, then its subject, issuer, validity,
// names and fingerprints. Every text is shown as plain text (it comes from the server). Read only;
// "Done", Escape or the window manager's close end it. Attached to the window's sheets while shown.
class CertificateSheet {
 public:
  CertificateSheet(const std::string& site, const CertificateFacts& facts);
  ~CertificateSheet();
  CertificateSheet(const CertificateSheet&) = delete;
  CertificateSheet& operator=(const CertificateSheet&) = delete;

  void show(Gtk::Window& parent, std::function<void()> done);
  void withdraw();

  // For tests.
  Gtk::Window& window() { return window_; }
  Gtk::Button& doneButton() { return *done_; }
  const std::vector<std::string>& problems() const { return problems_; }
  const std::vector<CertificateRow>& rows() const { return rows_; }
  // The label that shows a row's value, by the row's label; none when the sheet has no such row.
  const Gtk::Label* value(const std::string& label) const;

 private:
  void end();

  Gtk::Window window_;
  Gtk::Button* done_ = nullptr;
  std::vector<std::string> problems_;
  std::vector<CertificateRow> rows_;
  std::vector<Gtk::Label*> values_;
  std::unique_ptr<WindowSheets::Attachment> attachment_;
  std::function<void()> finished_;
  bool ended_ = false;
};

}  // namespace velmora::requests

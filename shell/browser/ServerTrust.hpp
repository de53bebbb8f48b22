#pragma once

#include <gio/gio.h>
#include <giomm/tlscertificate.h>
#include <glibmm/refptr.h>

namespace velmora::browser {

// The server's trust of a failed secure connection, kept with the error page for its details: the
// certificate the server showed and what was wrong with it.
struct ServerTrust {
  Glib::RefPtr<Gio::TlsCertificate> certificate;
  GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);

  friend bool operator==(const ServerTrust& a, const ServerTrust& b) {
    if (a.errors != b.errors) return false;
    if (!a.certificate || !b.certificate) return a.certificate == b.certificate;
    return a.certificate->is_same(b.certificate);
  }
};

}  // namespace velmora::browser

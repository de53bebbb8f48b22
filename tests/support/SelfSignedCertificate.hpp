#pragma once

#include <string>

namespace velmora::testsupport {

// A fresh key and a self-signed certificate for 127.0.0.1 and localhost, valid from an hour ago for
// a day, both PEM. Made with GnuTLS at run time, so no key is ever stored in the repository.
struct SelfSignedCertificate {
  std::string certificatePem;
  std::string privateKeyPem;

  // Throws std::runtime_error when GnuTLS fails.
  static SelfSignedCertificate make();
};

}  // namespace velmora::testsupport

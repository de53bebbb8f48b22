#pragma once

#include "tests/support/PrivateSecretService.hpp"

namespace velmora::testing {

// The private Secret Service every keyring test of this program shares: one session bus for the
// whole process, as GIO ends a process whose session bus goes away, made before the first test and
// stopped after the last. Each test starts it afresh for a keyring of its own.
testsupport::PrivateSecretService& keyringTestService();

}  // namespace velmora::testing

/*
 * Keeps the shared service in a GoogleTest global environment, so the reference handed out is
 * valid only between that environment's SetUp and TearDown.
 */
#include "shell/storage/tests/keyring/KeyringTestService.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::testing {
namespace {

class KeyringTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { service = std::make_unique<testsupport::PrivateSecretService>(); }
  void TearDown() override { service.reset(); }

  std::unique_ptr<testsupport::PrivateSecretService> service;
};

KeyringTestEnvironment* const environment = [] {
  // GoogleTest owns the environment once it is registered and deletes it.
  auto* made = new KeyringTestEnvironment;
  ::testing::AddGlobalTestEnvironment(made);
  return made;
}();

}  // namespace

testsupport::PrivateSecretService& keyringTestService() { return *environment->service; }

}  // namespace velmora::testing

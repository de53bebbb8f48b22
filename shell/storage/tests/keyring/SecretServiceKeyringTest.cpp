#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/SecretServiceKeyring.hpp"
#include "shell/storage/StorageKey.hpp"

namespace velmora {
namespace {

using base::testing::TemporaryFolder;

// A private session bus with a gnome-keyring daemon on it, both started here and stopped at the
// end, with their home in a temporary folder: the user's own keyring is never touched.
class PrivateSecretService {
 public:
  PrivateSecretService() {
    std::string home = folder_ / "home";
    std::string runtime = folder_ / "run";
    g_mkdir_with_parents(home.c_str(), 0700);
    g_mkdir_with_parents(runtime.c_str(), 0700);

    launcher_ = g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    g_subprocess_launcher_setenv(launcher_, "HOME", home.c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher_, "XDG_DATA_HOME", (home + "/.local/share").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher_, "XDG_CONFIG_HOME", (home + "/.config").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher_, "XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
    g_subprocess_launcher_unsetenv(launcher_, "DISPLAY");
    g_subprocess_launcher_unsetenv(launcher_, "WAYLAND_DISPLAY");

    bus_ = g_subprocess_launcher_spawn(launcher_, nullptr, "dbus-daemon", "--session", "--nofork", "--print-address=1",
                                       nullptr);
    if (bus_ == nullptr) return;
    GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(bus_));
    gchar* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
    g_object_unref(lines);
    if (line == nullptr) return;
    address_ = line;
    g_free(line);
    g_subprocess_launcher_setenv(launcher_, "DBUS_SESSION_BUS_ADDRESS", address_.c_str(), TRUE);

    // --unlock makes the login keyring with the password read from standard input.
    keyring_ = g_subprocess_launcher_spawn(launcher_, nullptr, "gnome-keyring-daemon", "--foreground", "--unlock",
                                           "--components=secrets", nullptr);
    if (keyring_ == nullptr) return;
    GOutputStream* in = g_subprocess_get_stdin_pipe(keyring_);
    g_output_stream_write_all(in, "velmora-test", 12, nullptr, nullptr, nullptr);
    g_output_stream_close(in, nullptr, nullptr);

    // Every later session-bus connection of this process goes to the private bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    ready_ = waitForService();
  }

  ~PrivateSecretService() {
    for (GSubprocess* process : {keyring_, bus_}) {
      if (process == nullptr) continue;
      g_subprocess_send_signal(process, SIGTERM);
      g_subprocess_wait(process, nullptr, nullptr);
      g_object_unref(process);
    }
    if (launcher_ != nullptr) g_object_unref(launcher_);
  }

  bool ready() const { return ready_; }

 private:
  bool waitForService() {
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (bus == nullptr) return false;
    bool owned = false;
    for (int i = 0; i < 200 && !owned; ++i) {
      GVariant* reply =
          g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reply != nullptr) {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        g_variant_unref(reply);
        owned = has;
      }
      if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    g_object_unref(bus);
    return owned;
  }

  TemporaryFolder folder_;
  GSubprocessLauncher* launcher_ = nullptr;
  GSubprocess* bus_ = nullptr;
  GSubprocess* keyring_ = nullptr;
  std::string address_;
  bool ready_ = false;
};

class SecretServiceKeyringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new PrivateSecretService(); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(service_->ready()) << "the private Secret Service did not start"; }

  static PrivateSecretService* service_;
};
PrivateSecretService* SecretServiceKeyringTest::service_ = nullptr;

TEST_F(SecretServiceKeyringTest, AMissingItemReadsAsNoKey) {
  SecretServiceKeyring keyring("org.velmora.Test.missing");
  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_FALSE(read->has_value());
}

TEST_F(SecretServiceKeyringTest, StoresAndReadsTheKeyOnce) {
  SecretServiceKeyring keyring("org.velmora.Test.storage");
  StorageKey storageKey(keyring);
  auto key = StorageKey::make();
  ASSERT_TRUE(key);
  auto saved = storageKey.save(*key);
  ASSERT_TRUE(saved) << saved.error().text();

  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read && read->has_value());
  EXPECT_EQ((*read)->view(), key->view());

  // A second save finds the item and adds no duplicate; the stored key stays.
  auto other = StorageKey::make();
  auto again = storageKey.save(*other);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().status, KeyringError::duplicateStatus);
  auto still = StorageKey(keyring).read();
  ASSERT_TRUE(still && still->has_value());
  EXPECT_EQ((*still)->view(), key->view());
}

TEST_F(SecretServiceKeyringTest, DataThatIsNotTextIsAnError) {
  SecretServiceKeyring keyring("org.velmora.Test.binary");
  ASSERT_TRUE(keyring.add(std::string_view("\xff\xfe\x01", 3), nullptr));
  auto read = StorageKey(keyring).read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().status, KeyringError::decodeStatus);
}

TEST_F(SecretServiceKeyringTest, ACancelledSearchGivesUpWithAnErrorNeverNoKey) {
  SecretServiceKeyring keyring("org.velmora.Test.cancelled");
  ASSERT_TRUE(StorageKey(keyring).save(SecretText("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")));
  base::GObjectPtr<GCancellable> closing(g_cancellable_new());
  g_cancellable_cancel(closing.get());
  auto read = StorageKey(keyring, closing.get()).read();
  ASSERT_FALSE(read) << "a cancelled search read as " << (read->has_value() ? "a key" : "no key");
  EXPECT_EQ(read.error().status, G_IO_ERROR_CANCELLED);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Locks every collection of the service, as a keyring locked after login would be.
bool lockAll() {
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr);
  if (service == nullptr) return false;
  GList* collections = secret_service_get_collections(service);
  GList* locked = nullptr;
  gint count = secret_service_lock_sync(service, collections, nullptr, &locked, nullptr);
  g_list_free_full(collections, g_object_unref);
  g_list_free_full(locked, g_object_unref);
  g_object_unref(service);
  return count > 0;
}

TEST_F(SecretServiceKeyringTest, ALockedKeyringThatStaysLockedIsAnErrorNeverNoKey) {
  SecretServiceKeyring keyring("org.velmora.Test.locked");
  ASSERT_TRUE(StorageKey(keyring).save(SecretText("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")));
  ASSERT_TRUE(lockAll());
  // No prompt can be shown here, so the unlock fails and the read must say so.
  auto read = StorageKey(keyring).read();
  ASSERT_FALSE(read) << "a locked item read as " << (read->has_value() ? "a key" : "no key");
  auto saved = StorageKey(keyring).save(SecretText("another"));
  EXPECT_FALSE(saved);
}

}  // namespace
}  // namespace velmora

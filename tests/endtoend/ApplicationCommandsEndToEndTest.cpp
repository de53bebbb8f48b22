#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// The application's own commands as the running program offers them on the session bus, the way
// the desktop's menus reach them.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

constexpr const char* busName = "org.velmora.Velmora";
constexpr const char* objectPath = "/org/velmora/Velmora";

class SessionBus {
 public:
  explicit SessionBus(const std::string& address) {
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }
  ~SessionBus() {
    if (bus_ != nullptr) g_object_unref(bus_);
  }
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // Whether the program offers the action and it is enabled; none when it does not offer it.
  std::optional<bool> enabled(const char* action) {
    GVariant* reply = call("Describe", g_variant_new("(s)", action));
    if (reply == nullptr) return std::nullopt;
    gboolean on = FALSE;
    g_variant_get(reply, "((b@g@av))", &on, nullptr, nullptr);
    g_variant_unref(reply);
    return on != FALSE;
  }

  bool activate(const char* action) {
    GVariant* reply = call("Activate", g_variant_new_parsed("(%s, @av [], @a{sv} {})", action));
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
  }

 private:
  GVariant* call(const char* method, GVariant* arguments) {
    if (bus_ == nullptr) {
      g_variant_unref(g_variant_ref_sink(arguments));
      return nullptr;
    }
    return g_dbus_connection_call_sync(bus_, busName, objectPath, "org.gtk.Actions", method, arguments, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  }

  GDBusConnection* bus_ = nullptr;
};

// The menu's "Connections" opens the program's one Connections window; "Check for updates…" is
// offered, and stays off in a build that has no update key (as this one has).
TEST(EndToEnd, TheConnectionsAndUpdateCommandsAreOffered) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/one", "<title>One</title><p>one");
  const auto log = home / "velmora.log";

  Program program(home.path(), keyring.address(), log, {server.url("/one")});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(spinUntil([&] { return server.hits("/one") >= 1; }, 60s)) << fileText(log);
  SessionBus bus(keyring.address());
  ASSERT_TRUE(spinUntil([&] { return bus.enabled("show-connections").has_value(); }, 20s)) << fileText(log);
  EXPECT_EQ(bus.enabled("show-connections"), true);
  EXPECT_EQ(bus.enabled("check-for-updates"), false);

  ASSERT_TRUE(bus.activate("show-connections"));
  EXPECT_TRUE(spinUntil([] { return windowShown("Connections"); }, 20s)) << fileText(log);
}

}  // namespace
}  // namespace velmora

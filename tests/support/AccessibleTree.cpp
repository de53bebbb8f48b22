#include "tests/support/AccessibleTree.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "tests/support/MainLoop.hpp"

namespace velmora::testsupport {
namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";
constexpr int kTimeoutMs = 5000;
constexpr std::size_t kMostNodes = 20000;
// AT-SPI's state number for "has the keyboard focus" (AtspiStateType).
constexpr guint32 kStateFocused = 12;

struct Unref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
  void operator()(GDBusConnection* c) const { g_object_unref(c); }
  void operator()(GError* e) const { g_error_free(e); }
};
using Variant = std::unique_ptr<GVariant, Unref>;
using Connection = std::unique_ptr<GDBusConnection, Unref>;

// One blocking call on the connection; none and the error's text when it failed.
Variant call(GDBusConnection* bus, const char* name, const char* path, const char* iface, const char* method,
             GVariant* args, const char* replyType, std::string* error = nullptr) {
  GError* raw = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, name, path, iface, method, args, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &raw);
  if (raw != nullptr) {
    if (error != nullptr) *error = raw->message;
    g_error_free(raw);
  }
  return Variant(reply);
}

std::string stringProperty(GDBusConnection* bus, const std::string& name, const std::string& path,
                           const char* property) {
  auto reply = call(bus, name.c_str(), path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                    g_variant_new("(ss)", kAccessible, property), "(v)");
  if (!reply) return {};
  GVariant* boxed = nullptr;
  g_variant_get(reply.get(), "(v)", &boxed);
  Variant value(boxed);
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)) return {};
  return g_variant_get_string(value.get(), nullptr);
}

// The children of a part, as the toolkit lists them all at once or as a screen reader asks for them
// one by one (which is where the toolkit also offers the pages of its stacks).
std::vector<std::pair<std::string, std::string>> childrenOf(GDBusConnection* bus, const std::string& name,
                                                            const std::string& path, Walk walking) {
  std::vector<std::pair<std::string, std::string>> list;
  if (walking == Walk::childByChild) {
    auto reply = call(bus, name.c_str(), path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", kAccessible, "ChildCount"), "(v)");
    if (!reply) return list;
    GVariant* boxed = nullptr;
    g_variant_get(reply.get(), "(v)", &boxed);
    Variant value(boxed);
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT32)) return list;
    const int count = g_variant_get_int32(value.get());
    for (int i = 0; i < count; ++i) {
      auto child =
          call(bus, name.c_str(), path.c_str(), kAccessible, "GetChildAtIndex", g_variant_new("(i)", i), "((so))");
      if (!child) continue;
      const char* childName = nullptr;
      const char* childPath = nullptr;
      g_variant_get(child.get(), "((&s&o))", &childName, &childPath);
      list.emplace_back(childName, childPath);
    }
    return list;
  }
  auto children = call(bus, name.c_str(), path.c_str(), kAccessible, "GetChildren", nullptr, "(a(so))");
  if (!children) return list;
  GVariantIter* iter = nullptr;
  g_variant_get(children.get(), "(a(so))", &iter);
  const char* childName = nullptr;
  const char* childPath = nullptr;
  while (g_variant_iter_next(iter, "(&s&o)", &childName, &childPath)) list.emplace_back(childName, childPath);
  g_variant_iter_free(iter);
  return list;
}

void walk(GDBusConnection* bus, const std::string& name, const std::string& path, int depth, Walk walking,
          std::vector<AccessibleNode>& out) {
  if (out.size() >= kMostNodes || depth > 60) return;
  AccessibleNode node;
  node.depth = depth;
  node.name = stringProperty(bus, name, path, "Name");
  node.description = stringProperty(bus, name, path, "Description");
  node.busName = name;
  node.path = path;
  if (auto states = call(bus, name.c_str(), path.c_str(), kAccessible, "GetState", nullptr, "(au)")) {
    GVariantIter* words = nullptr;
    g_variant_get(states.get(), "(au)", &words);
    guint32 word = 0;
    std::vector<guint32> bits;
    while (g_variant_iter_next(words, "u", &word)) bits.push_back(word);
    g_variant_iter_free(words);
    node.focused = !bits.empty() && (bits[0] & (1u << kStateFocused)) != 0;
  }
  if (auto role = call(bus, name.c_str(), path.c_str(), kAccessible, "GetRoleName", nullptr, "(s)")) {
    const char* text = nullptr;
    g_variant_get(role.get(), "(&s)", &text);
    node.role = text;
  }
  out.push_back(node);
  for (const auto& [busName, objectPath] : childrenOf(bus, name, path, walking)) {
    // Another process's part (a page's content) is not this program's to name.
    if (busName != name) continue;
    walk(bus, busName, objectPath, depth + 1, walking, out);
  }
}

// A connection of its own to the accessibility bus that the session bus at `sessionBus` names, never
// the process's shared one (which may belong to an earlier bus).
std::expected<Connection, std::string> accessibilityBus(const std::string& sessionBus) {
  GError* raw = nullptr;
  Connection session(g_dbus_connection_new_for_address_sync(
      sessionBus.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw));
  if (!session) {
    std::string why = raw ? raw->message : "no session bus";
    if (raw) g_error_free(raw);
    return std::unexpected("no session bus: " + why);
  }
  std::string error;
  auto address =
      call(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, "(s)", &error);
  if (!address) return std::unexpected("no accessibility bus: " + error);
  const char* text = nullptr;
  g_variant_get(address.get(), "(&s)", &text);
  Connection a11y(g_dbus_connection_new_for_address_sync(
      text,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw));
  if (!a11y) {
    std::string why = raw ? raw->message : "?";
    if (raw) g_error_free(raw);
    return std::unexpected("cannot reach the accessibility bus: " + why);
  }
  return a11y;
}

std::expected<std::vector<AccessibleNode>, std::string> readTree(int process, const std::string& sessionBus,
                                                                 Walk walking) {
  auto bus = accessibilityBus(sessionBus);
  if (!bus) return std::unexpected(bus.error());
  Connection a11y = std::move(*bus);
  std::string error;
  // The program's connection is the one of its process that serves the root.
  auto names = call(a11y.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                    nullptr, "(as)", &error);
  if (!names) return std::unexpected("cannot list the accessibility bus: " + error);
  GVariantIter* iter = nullptr;
  g_variant_get(names.get(), "(as)", &iter);
  const char* each = nullptr;
  std::vector<std::string> ours;
  while (g_variant_iter_next(iter, "&s", &each)) {
    if (each[0] != ':') continue;
    auto pid = call(a11y.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetConnectionUnixProcessID", g_variant_new("(s)", each), "(u)");
    if (!pid) continue;
    guint32 value = 0;
    g_variant_get(pid.get(), "(u)", &value);
    if (value == static_cast<guint32>(process)) ours.emplace_back(each);
  }
  g_variant_iter_free(iter);
  // The program answers on its root as soon as it is on the bus, but until the registry has taken
  // it in, the toolkit's root holds no list of windows yet and asking it for its children logs a
  // CRITICAL (fatal in the display tests). Read only a program the registry already lists.
  std::vector<std::string> registered;
  if (auto desktop =
          call(a11y.get(), "org.a11y.atspi.Registry", kRoot, kAccessible, "GetChildren", nullptr, "(a(so))")) {
    GVariantIter* apps = nullptr;
    g_variant_get(desktop.get(), "(a(so))", &apps);
    const char* app = nullptr;
    const char* path = nullptr;
    while (g_variant_iter_next(apps, "(&s&o)", &app, &path)) registered.emplace_back(app);
    g_variant_iter_free(apps);
  }
  std::erase_if(ours, [&](const std::string& name) { return std::ranges::find(registered, name) == registered.end(); });
  for (const auto& name : ours) {
    auto count = call(a11y.get(), name.c_str(), kRoot, kAccessible, "GetChildren", nullptr, "(a(so))");
    if (!count) continue;
    std::vector<AccessibleNode> nodes;
    walk(a11y.get(), name, kRoot, 0, walking, nodes);
    return nodes;
  }
  return std::unexpected("the program is not on the accessibility bus");
}

std::expected<void, std::string> doAction(const AccessibleNode& node, const std::string& sessionBus) {
  auto bus = accessibilityBus(sessionBus);
  if (!bus) return std::unexpected(bus.error());
  std::string error;
  auto done = call(bus->get(), node.busName.c_str(), node.path.c_str(), "org.a11y.atspi.Action", "DoAction",
                   g_variant_new("(i)", 0), "(b)", &error);
  if (!done) return std::unexpected("no action: " + error);
  gboolean acted = FALSE;
  g_variant_get(done.get(), "(b)", &acted);
  if (!acted) return std::unexpected(std::string("the action was refused"));
  return {};
}

// Runs `work` on a thread of its own while this thread's main loop keeps running.
template <typename Result>
Result offTheMainLoop(const std::function<Result()>& work) {
  std::atomic<bool> done{false};
  std::optional<Result> result;
  std::thread worker([&] {
    result.emplace(work());
    done = true;
  });
  // The worker's calls time out on their own; wait for it, however long, rather than leave it running.
  while (!spinUntil([&] { return done.load(); }, std::chrono::minutes(2))) {
  }
  worker.join();
  return std::move(*result);
}

}  // namespace

std::expected<void, std::string> doAccessibleAction(const AccessibleNode& node, const std::string& sessionBus) {
  return offTheMainLoop<std::expected<void, std::string>>([&] { return doAction(node, sessionBus); });
}

std::expected<std::vector<AccessibleNode>, std::string> readAccessibleTree(int pid, const std::string& sessionBus,
                                                                           Walk walking) {
  return offTheMainLoop<std::expected<std::vector<AccessibleNode>, std::string>>(
      [&] { return readTree(pid, sessionBus, walking); });
}

}  // namespace velmora::testsupport

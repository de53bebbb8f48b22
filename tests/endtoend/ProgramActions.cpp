/*
 * Queries and triggers a running program's actions through blocking D-Bus calls to the
 * org.gtk.Actions interface. Queries go out as Describe and triggers as Activate, both through one
 * helper that returns the reply, or null on failure. A failed connection stays null, so later
 * calls report failure too. Whoever receives a reply must release it.
 */
#include "tests/endtoend/ProgramActions.hpp"

#include <utility>

namespace velmora {

namespace {

constexpr const char* busName = "org.velmora.Velmora";

}  // namespace

ProgramActions::ProgramActions(const std::string& sessionBus, std::string objectPath)
    : objectPath_(std::move(objectPath)) {
  // The message-bus flag makes GLib register with the bus, which calls addressed to a bus name
  // need.
  bus_ = g_dbus_connection_new_for_address_sync(
      sessionBus.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

ProgramActions::~ProgramActions() {
  if (bus_ != nullptr) g_object_unref(bus_);
}

std::optional<bool> ProgramActions::enabled(const char* action) {
  GVariant* reply = call("Describe", g_variant_new("(s)", action));
  if (reply == nullptr) return std::nullopt;
  gboolean on = FALSE;
  g_variant_get(reply, "((b@g@av))", &on, nullptr, nullptr);
  g_variant_unref(reply);
  return on != FALSE;
}

bool ProgramActions::activate(const char* action) {
  // True says only that a reply came within the time limit.
  GVariant* reply = call("Activate", g_variant_new_parsed("(%s, @av [], @a{sv} {})", action));
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

bool ProgramActions::activate(const char* action, int parameter) {
  GVariant* reply = call("Activate", g_variant_new_parsed("(%s, [<%i>], @a{sv} {})", action, parameter));
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

std::optional<int> ProgramActions::intState(const char* action) {
  GVariant* reply = call("Describe", g_variant_new("(s)", action));
  if (reply == nullptr) return std::nullopt;
  GVariant* state = nullptr;
  g_variant_get(reply, "((b@g@av))", nullptr, nullptr, &state);
  std::optional<int> number;
  // The array is empty for an action without state. A state of 3 arrives as [<3>]: one child, a
  // box whose content is the int32.
  if (g_variant_n_children(state) == 1) {
    GVariant* boxed = g_variant_get_child_value(state, 0);
    GVariant* value = g_variant_get_variant(boxed);
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) number = g_variant_get_int32(value);
    g_variant_unref(value);
    g_variant_unref(boxed);
  }
  g_variant_unref(state);
  g_variant_unref(reply);
  return number;
}

GVariant* ProgramActions::call(const char* method, GVariant* arguments) {
  if (bus_ == nullptr) {
    // The call below consumes floating arguments; without it they must be sunk and released here,
    // or they leak.
    g_variant_unref(g_variant_ref_sink(arguments));
    return nullptr;
  }
  return g_dbus_connection_call_sync(bus_, busName, objectPath_.c_str(), "org.gtk.Actions", method, arguments, nullptr,
                                     G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
}

}  // namespace velmora

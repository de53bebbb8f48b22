/*
 * Claims a name on the session bus and answers its one method by appending the URIs to a list that
 * the test reads. The constructor runs the main loop until the bus has granted or refused the
 * name, or the wait gives up. Calls arrive through the main loop as well, so it must run for one
 * to be recorded.
 */
#include "tests/support/FileManagerStandIn.hpp"

#include "tests/support/MainLoop.hpp"

namespace velmora::testsupport {

namespace {

const char* kInterface = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startupId" direction="in"/>
    </method>
  </interface>
</node>)";

}  // namespace

FileManagerStandIn::FileManagerStandIn() {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus_) return;
  node_ = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  static const GDBusInterfaceVTable table{+[](GDBusConnection*, const char*, const char*, const char*, const char*,
                                              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
                                            auto* self = static_cast<FileManagerStandIn*>(data);
                                            GVariantIter* uris = nullptr;
                                            const char* startup = nullptr;
                                            // The iterator is a new one that must be freed, while
                                            // the startup string still belongs to the parameters.
                                            g_variant_get(parameters, "(as&s)", &uris, &startup);
                                            const char* uri = nullptr;
                                            while (g_variant_iter_next(uris, "&s", &uri))
                                              self->shown_.emplace_back(uri);
                                            g_variant_iter_free(uris);
                                            // The method has no output arguments, so the reply is
                                            // empty, but the caller still waits for it.
                                            g_dbus_method_invocation_return_value(invocation, nullptr);
                                          },
                                          nullptr,
                                          nullptr,
                                          {}};
  // The object is registered before the name is claimed, so a caller that finds the name also
  // finds the object.
  object_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", node_->interfaces[0], &table, this,
                                              nullptr, nullptr);
  name_ = g_bus_own_name_on_connection(
      bus_, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection*, const char*, gpointer data) { static_cast<FileManagerStandIn*>(data)->owned_ = true; },
      +[](GDBusConnection*, const char*, gpointer data) { static_cast<FileManagerStandIn*>(data)->lost_ = true; }, this,
      nullptr);
  // Either outcome ends the wait: if another process owns the name, lost_ is set, answered() is
  // true and owned() is false.
  answered_ = spinUntil([this] { return owned_ || lost_; });
}

FileManagerStandIn::~FileManagerStandIn() {
  // The zero and null checks cover a constructor that returned early without a bus.
  if (name_) g_bus_unown_name(name_);
  if (object_) g_dbus_connection_unregister_object(bus_, object_);
  if (node_) g_dbus_node_info_unref(node_);
  if (bus_) g_object_unref(bus_);
}

}  // namespace velmora::testsupport

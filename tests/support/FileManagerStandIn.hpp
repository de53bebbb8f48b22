#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

// A file manager on the test's private D-Bus session: owns org.freedesktop.FileManager1 and records
// the URIs every ShowItems call names.
namespace velmora::testsupport {

class FileManagerStandIn {
 public:
  FileManagerStandIn();
  ~FileManagerStandIn();
  FileManagerStandIn(const FileManagerStandIn&) = delete;
  FileManagerStandIn& operator=(const FileManagerStandIn&) = delete;

  // Whether the name is ours on the bus (a session bus exists and nobody else owns it).
  bool owned() const { return owned_; }
  // Whether the bus answered the claim to the name at all, one way or the other.
  bool answered() const { return answered_; }
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  guint object_ = 0;
  guint name_ = 0;
  bool owned_ = false;
  bool lost_ = false;
  bool answered_ = false;
  std::vector<std::string> shown_;
};

}  // namespace velmora::testsupport

/*
 * Builds a mailto address whose subject names the program's version and the system, and hands it
 * to an opener. The system's name is parsed from os-release text that the caller passes in, and
 * the opener is a parameter too, so sendFeedbackMail itself reads no file and starts no program.
 * Each step has a plainer result to fall back on, down to "Linux" alone or an address without a
 * subject.
 */
#include "shell/platform/FeedbackMail.hpp"

#include <gio/gio.h>
#include <glib.h>

#include <fstream>
#include <sstream>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"

namespace velmora::platform {

namespace {

// Text in single quotes is taken as it stands; in double quotes a backslash is dropped and the
// character after it kept, so "a\"b" gives a"b. A value without a matching pair of quotes comes
// back unchanged.
std::string unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return std::string(value.substr(1, value.size() - 2));
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  const auto inner = value.substr(1, value.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    out.push_back(inner[i]);
  }
  return out;
}

// A mail address a query may follow: one "@" with text on both sides, and nothing an address
// gives a meaning of its own.
bool plainMailAddress(std::string_view contact) {
  const auto at = contact.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == contact.size()) return false;
  if (contact.find('@', at + 1) != std::string_view::npos) return false;
  for (const unsigned char c : contact) {
    // Refuses spaces, control characters and every byte outside ASCII, besides the listed
    // characters.
    if (c <= ' ' || c >= 0x7f ||
        std::string_view("?&#%/:;,<>\"\\").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string osReleaseValue(std::string_view osRelease, std::string_view key) {
  std::size_t start = 0;
  while (start < osRelease.size()) {
    auto end = osRelease.find('\n', start);
    if (end == std::string_view::npos) end = osRelease.size();
    const auto line = osRelease.substr(start, end - start);
    // For a last line without a newline this lands one past the end, which ends the loop.
    start = end + 1;
    // The "=" must follow the key directly, so "VERSION" does not match "VERSION_ID=12". The
    // length check comes first because it keeps the index within the line.
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
      return unquoted(line.substr(key.size() + 1));
    }
  }
  return {};
}

std::string systemText(std::string_view osRelease) {
  std::string distribution = osReleaseValue(osRelease, "PRETTY_NAME");
  if (distribution.empty()) {
    distribution = osReleaseValue(osRelease, "NAME");
    // The version is added only to a name: "Debian" and "12" give "Linux Debian 12", while a
    // version alone leaves "Linux".
    const auto version = osReleaseValue(osRelease, "VERSION_ID");
    if (!distribution.empty() && !version.empty()) distribution += " " + version;
  }
  return distribution.empty() ? "Linux" : "Linux " + distribution;
}

std::string feedbackSubject(std::string_view shortVersion, std::string_view build, std::string_view system) {
  return "Velmora " + std::string(shortVersion) + " (" + std::string(build) + ") on " + std::string(system);
}

std::string feedbackMailAddress(std::string_view contact, std::string_view subject) {
  const std::string plain = "mailto:" + std::string(contact);
  if (!plainMailAddress(contact)) return plain;
  // With no extra characters allowed, spaces and brackets are escaped too: "1.2 (34)" becomes
  // "1.2%20%2834%29".
  base::GCharPtr escaped(g_uri_escape_string(std::string(subject).c_str(), nullptr, TRUE));
  if (!escaped) return plain;
  return plain + "?subject=" + escaped.get();
}

std::string readOsRelease() {
  // The first file that opens decides, even if it is empty.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return {};
}

AddressOpener desktopAddressOpener() {
  return [](const std::string& address) {
    GError* raw = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw);
    base::GErrorPtr error(raw);
    return opened;
  };
}

void sendFeedbackMail(std::string_view contact, std::string_view shortVersion, std::string_view build,
                      std::string_view osRelease, const AddressOpener& open) {
  const auto address = feedbackMailAddress(contact, feedbackSubject(shortVersion, build, systemText(osRelease)));
  // An empty opener counts as one that opened nothing; calling it would throw.
  if (!open || !open(address)) log::app.error("send feedback: no app opens mailto addresses");
}

}  // namespace velmora::platform

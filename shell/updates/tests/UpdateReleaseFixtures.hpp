#pragma once

#include <glib.h>
#include <sodium.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/UpdateItem.hpp"
#include "shell/updates/engine/UpdatePreferences.hpp"
#include "shell/updates/engine/UpdateSignature.hpp"

// What tests of the updater make in place of a release: a throwaway key, items signed with it, a
// feed listing them, and the engine's preferences in memory.
namespace velmora::updates::testing {

// The engine's two switches, last check and skipped version, kept in memory.
class MemoryPreferences final : public UpdatePreferences {
 public:
  bool checksAutomatically() const override { return checks; }
  void setChecksAutomatically(bool on) override { checks = on; }
  bool downloadsAutomatically() const override { return downloads; }
  void setDownloadsAutomatically(bool on) override { downloads = on; }
  std::optional<StorageDate> lastCheck() const override { return last; }
  void setLastCheck(StorageDate date) override {
    last = date;
    if (whenChecked) whenChecked();
  }
  std::optional<std::string> skippedVersion() const override { return skipped; }
  void setSkippedVersion(const std::string& version) override { skipped = version; }

  bool checks = true;
  bool downloads = false;
  std::optional<StorageDate> last;
  std::optional<std::string> skipped;
  // Runs when the engine notes a check's time: its feed has been loaded and read.
  std::function<void()> whenChecked;
};

// A throwaway signing key.
struct KeyPair {
  UpdateKey publicKey{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
  KeyPair() { crypto_sign_keypair(publicKey.data(), secret.data()); }
};

// A feed item for an archive, signed with the key (the release tool's work).
inline UpdateItem signedItem(const KeyPair& key, std::string version, std::string url, const std::string& archive) {
  UpdateItem item{
      .buildVersion = version, .displayVersion = version, .archiveUrl = std::move(url), .length = archive.size()};
  ArchiveHash hash;
  hash.add(std::span(reinterpret_cast<const unsigned char*>(archive.data()), archive.size()));
  const std::string message = signedMessage(item, hash.finish());
  item.signature.resize(crypto_sign_BYTES);
  crypto_sign_detached(reinterpret_cast<unsigned char*>(item.signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(), key.secret.data());
  return item;
}

// A feed in the engine's format listing the items.
inline std::string feedOf(const std::vector<UpdateItem>& items) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\" "
      "xmlns:velmora=\"urn:velmora:update:1\"><channel><title>Velmora</title>";
  for (const UpdateItem& item : items) {
    char* signature = g_base64_encode(reinterpret_cast<const guchar*>(item.signature.data()), item.signature.size());
    text += "<item><title>Velmora " + item.displayVersion + "</title><velmora:version>" + item.buildVersion +
            "</velmora:version><velmora:shortVersionString>" + item.displayVersion +
            "</velmora:shortVersionString><enclosure url=\"" + item.archiveUrl + "\" length=\"" +
            std::to_string(item.length) + "\" type=\"application/x-xz\" velmora:edSignature=\"" + signature +
            "\"/></item>";
    g_free(signature);
  }
  return text + "</channel></rss>";
}

// A per-user installation of version 0.3.0 in a fresh folder under /tmp: <top>/lib-velmora holding
// the version's folder and the link "current" naming it. Removed with everything in it.
class InstalledVersions {
 public:
  InstalledVersions() {
    char pattern[] = "/tmp/velmora-install-XXXXXX";
    top = ::mkdtemp(pattern);
    root = top / "lib-velmora";
    std::filesystem::create_directories(root / "0.3.0/lib/velmora");
    std::ofstream(root / "0.3.0" / programInVersion) << "0.3.0";
    std::filesystem::create_directory_symlink("0.3.0", root / "current");
  }
  ~InstalledVersions() { std::filesystem::remove_all(top); }
  InstalledVersions(const InstalledVersions&) = delete;
  InstalledVersions& operator=(const InstalledVersions&) = delete;

  std::filesystem::path top;
  std::filesystem::path root;
};

}  // namespace velmora::updates::testing

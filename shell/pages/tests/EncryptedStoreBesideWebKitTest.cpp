#include <dlfcn.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/interface/store/Store.hpp"

// WebKitGTK brings the plain SQLite into the process. The store must still write an encrypted
// file: were the plain library to serve the store's calls, it would ignore the key.
namespace {

const std::string kKey = "8f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-webkit-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs the sqlcipher client on the file with the commands on its standard input; answers what it
// printed. Arguments go as a vector: no shell reads them.
std::string runSqlcipher(const std::string& path, const std::string& commands) {
  const std::string script = path + ".sql";
  std::ofstream(script) << commands;
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const std::string command = ".read " + script;
  const gchar* argv[] = {"sqlcipher", "-batch", path.c_str(), command.c_str(), nullptr};
  const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                &out, &err, &status, &error);
  std::string printed = out != nullptr ? out : "";
  if (!ran) {
    ADD_FAILURE() << "sqlcipher did not run: " << (error != nullptr ? error->message : "");
    g_clear_error(&error);
  } else {
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << (err != nullptr ? err : "");
  }
  g_free(out);
  g_free(err);
  std::filesystem::remove(script);
  return printed;
}

TEST(EncryptedStoreBesideWebKit, TheFileIsEncryptedAndReadableWithTheRawKey) {
  // The web engine is loaded, and with it the plain SQLite.
  EXPECT_GE(webkit_get_major_version(), 2u);
  EXPECT_NE(dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);

  TempFolder folder;
  const auto path = folder.file("velmora.db");
  {
    auto store = velmora::core::Store::open(path, kKey, 1'700'000'000'000);
    ASSERT_TRUE(store);
    ASSERT_TRUE((*store)->firstNest("Personal", 1));
    ASSERT_TRUE((*store)->recordVisit("https://example.org/", 5, std::nullopt));
  }

  std::ifstream in(path, std::ios::binary);
  std::string header(16, '\0');
  in.read(header.data(), 16);
  EXPECT_NE(header, std::string("SQLite format 3\0", 16));

  const std::string printed = runSqlcipher(path, "PRAGMA key = \"x'" + kKey +
                                                     "'\";\nPRAGMA cipher_compatibility = 4;\nPRAGMA user_version;\n"
                                                     "SELECT count(*) FROM history_visits;\n");
  EXPECT_NE(printed.find("10\n1\n"), std::string::npos) << printed;
}

}  // namespace

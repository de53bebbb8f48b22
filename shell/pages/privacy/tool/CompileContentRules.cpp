// Compiles the shipped content-blocker lists with the web engine the program is built against, so
// that the program finds them compiled at its first start. Runs at build time, after the lists were
// converted:
//   velmora-compile-content-rules CONTENT_RULES_DIR OUTPUT_DIR
// Reads CONTENT_RULES_DIR/manifest.json, compiles every list it names into OUTPUT_DIR (WebKit's
// store format, under the manifest's identifiers) side by side, and prints the time of each.
#include <glib.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/privacy/ContentRulesManifest.hpp"
#include "shell/privacy/RuleListText.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Compile {
  velmora::privacy::ContentRuleListEntry entry;
  WebKitUserContentFilterStore* store = nullptr;
  Clock::time_point start;
  std::string error;
  bool done = false;
  int* waiting = nullptr;
  GMainLoop* loop = nullptr;
};

void compiled(GObject* source, GAsyncResult* result, gpointer data) {
  auto* compile = static_cast<Compile*>(data);
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
  if (filter == nullptr) {
    compile->error = error != nullptr ? error->message : "WebKit compiled no list";
    g_clear_error(&error);
  } else {
    webkit_user_content_filter_unref(filter);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - compile->start).count();
    std::printf("Compiled the %s list, %lld rules, in %lld ms\n", compile->entry.name.c_str(),
                static_cast<long long>(compile->entry.rules), static_cast<long long>(ms));
  }
  compile->done = true;
  if (--*compile->waiting == 0) g_main_loop_quit(compile->loop);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CONTENT_RULES_DIR OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path lists = argv[1];
  const std::filesystem::path output = argv[2];
  gchar* manifestText = nullptr;
  gsize length = 0;
  if (!g_file_get_contents((lists / "manifest.json").c_str(), &manifestText, &length, nullptr)) {
    std::fprintf(stderr, "%s: no manifest in %s\n", argv[0], lists.c_str());
    return 1;
  }
  auto manifest = velmora::privacy::decode_content_rules_manifest(std::string_view(manifestText, length));
  g_free(manifestText);
  if (!manifest) {
    std::fprintf(stderr, "%s: %s\n", argv[0], manifest.error().c_str());
    return 1;
  }
  if (g_mkdir_with_parents(output.c_str(), 0755) != 0) {
    std::fprintf(stderr, "%s: couldn't make %s\n", argv[0], output.c_str());
    return 1;
  }

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  int waiting = static_cast<int>(manifest->size());
  std::vector<std::unique_ptr<Compile>> compiles;
  std::vector<std::shared_ptr<const velmora::privacy::RuleListText>> texts;
  for (const auto& entry : *manifest) {
    auto text = velmora::privacy::RuleListText::read(lists / entry.file, entry.name);
    if (!text) {
      std::fprintf(stderr, "%s: %s\n", argv[0], text.error().c_str());
      return 1;
    }
    texts.push_back(*text);
    // One store object each: a store compiles its lists one after another.
    auto compile = std::make_unique<Compile>(
        Compile{entry, webkit_user_content_filter_store_new(output.c_str()), Clock::now(), {}, false, &waiting, loop});
    GBytes* bytes = (*text)->bytes();
    webkit_user_content_filter_store_save(compile->store, entry.identifier.c_str(), bytes, nullptr, compiled,
                                          compile.get());
    g_bytes_unref(bytes);
    compiles.push_back(std::move(compile));
  }
  if (waiting > 0) g_main_loop_run(loop);
  int status = 0;
  for (const auto& compile : compiles) {
    if (!compile->error.empty()) {
      std::fprintf(stderr, "%s: the %s list didn't compile: %s\n", argv[0], compile->entry.name.c_str(),
                   compile->error.c_str());
      status = 1;
    }
    g_object_unref(compile->store);
  }
  g_main_loop_unref(loop);
  return status;
}

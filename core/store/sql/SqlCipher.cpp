#include "core/store/sql/SqlCipher.hpp"

#include <dlfcn.h>

namespace velmora_store::sql {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes refuse libraries opened with their own symbol scope; their test runs load
// no web engine, so SQLCipher's own names are the only ones there.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#else
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

const SqlCipherApi* load() {
  void* library = dlopen("libsqlcipher.so.1", kOpenFlags);
  if (library == nullptr) return nullptr;
  static SqlCipherApi api;
  bool complete = true;
#define VELMORA_SQLCIPHER_RESOLVE(name)                                              \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, "sqlite3_" #name)); \
  complete = complete && api.name != nullptr;
  VELMORA_SQLCIPHER_FUNCTIONS(VELMORA_SQLCIPHER_RESOLVE)
#undef VELMORA_SQLCIPHER_RESOLVE
  // The library stays loaded for the life of the process.
  return complete ? &api : nullptr;
}

}  // namespace

const SqlCipherApi* sqlcipher() {
  static const SqlCipherApi* api = load();
  return api;
}

}  // namespace velmora_store::sql

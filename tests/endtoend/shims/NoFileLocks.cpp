// Loaded into the program ahead of the C library, this stands in for a file system that has no
// file locks to give (a home on a network disk without its lock service): locking the profile's
// lock file fails with ENOLCK, as such a file system answers; every other lock is the real one.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

extern "C" int flock(int fd, int operation) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = ::readlink(link, target, sizeof target);
  if (length > 0 && std::string_view(target, static_cast<std::size_t>(length)).ends_with("/velmora.lock")) {
    errno = ENOLCK;
    return -1;
  }
  using Flock = int (*)(int, int);
  static const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
  return real(fd, operation);
}

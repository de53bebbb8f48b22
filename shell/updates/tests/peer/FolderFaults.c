// Faults of a file system and of other programs, put into a program of ours through LD_PRELOAD, for
// the tests of several programs that share a folder of versions. Each is asked for by a variable:
//
//   VELMORA_FAULT_NO_FOLDER_LOCKS=1   flock(2) fails with ENOLCK, as on a file system (a network
//                                     home) that keeps no locks.
//   VELMORA_FAULT_CURRENT_BECOMES=V   just before the program makes its first ".current-<pid>"
//                                     link, another program makes "current" name V, without the
//                                     installation's lock.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int asked(const char* name) {
  const char* value = getenv(name);
  return value != NULL && *value != '\0';
}

int flock(int fd, int operation) {
  if (asked("VELMORA_FAULT_NO_FOLDER_LOCKS")) {
    errno = ENOLCK;
    return -1;
  }
  int (*real)(int, int) = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
  return real(fd, operation);
}

int symlink(const char* target, const char* link) {
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "symlink");
  static int done = 0;
  const char* becomes = getenv("VELMORA_FAULT_CURRENT_BECOMES");
  const char* name = strrchr(link, '/');
  if (!done && becomes != NULL && *becomes != '\0' && name != NULL && strncmp(name, "/.current-", 10) == 0) {
    done = 1;
    char other[4096];
    char current[4096];
    const int folder = (int)(name - link);
    if (snprintf(other, sizeof other, "%.*s/.current-by-another", folder, link) < (int)sizeof other &&
        snprintf(current, sizeof current, "%.*s/current", folder, link) < (int)sizeof current &&
        real(becomes, other) == 0)
      rename(other, current);
  }
  return real(target, link);
}

// Faults of a file system and of other programs, put into a program of ours through LD_PRELOAD, for
// the tests of several programs that share a folder of versions. Each is asked for by a variable:
//
//   VELMORA_FAULT_NO_FOLDER_LOCKS=1   flock(2) fails with ENOLCK, as on a file system (a network
//                                     home) that keeps no locks.
//   VELMORA_FAULT_EXCLUSIVE_NEEDS_WRITE=1
//                                     an exclusive flock(2) on a descriptor not open for writing
//                                     fails with EBADF, as on a network home that keeps locks by
//                                     byte ranges: a folder is never open for writing there.
//   VELMORA_FAULT_NO_EXCHANGE=1       renameat2(2) with RENAME_EXCHANGE fails with EINVAL, as on a
//                                     file system (a network home) that cannot exchange two names.
//   VELMORA_FAULT_WATCH_CURRENT=FILE  after every rename in a folder that holds a link "current",
//                                     a line goes to FILE when that link names nothing.
//   VELMORA_FAULT_FULL_DISK=1         inside a staging folder's "tree", making a folder or a file
//                                     and writing into a file fail with ENOSPC, as on a full disk
//                                     while an update unpacks; "writes" fails the writes alone.
//   VELMORA_FAULT_CURRENT_BECOMES=V   just before the program makes its first ".current-<pid>"
//                                     link, another program makes "current" name V, without the
//                                     installation's lock.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static int asked(const char* name) {
  const char* value = getenv(name);
  return value != NULL && *value != '\0';
}

int flock(int fd, int operation) {
  if (asked("VELMORA_FAULT_NO_FOLDER_LOCKS")) {
    errno = ENOLCK;
    return -1;
  }
  if (asked("VELMORA_FAULT_EXCLUSIVE_NEEDS_WRITE") && (operation & LOCK_EX) != 0) {
    const int mode = fcntl(fd, F_GETFL);
    if (mode >= 0 && (mode & O_ACCMODE) == O_RDONLY) {
      errno = EBADF;
      return -1;
    }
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

// Notes in the watch file when the link "current" beside `path` names nothing.
static void watchCurrent(const char* path) {
  const char* report = getenv("VELMORA_FAULT_WATCH_CURRENT");
  if (report == NULL || *report == '\0') return;
  const char* name = strrchr(path, '/');
  char current[4096];
  if (name == NULL ||
      snprintf(current, sizeof current, "%.*s/current", (int)(name - path), path) >= (int)sizeof current)
    return;
  struct stat info;
  char target[4096];
  const ssize_t length = readlink(current, target, sizeof target - 1);
  if (length <= 0 || stat(current, &info) == 0) return;
  target[length] = '\0';
  FILE* out = fopen(report, "a");
  if (out == NULL) return;
  fprintf(out, "current names %s, which is missing, after a rename to %s\n", target, name + 1);
  fclose(out);
}

int rename(const char* from, const char* to) {
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const int done = real(from, to);
  if (done == 0) watchCurrent(to);
  return done;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  int (*real)(int, const char*, int, const char*) =
      (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
  const int done = real(fromFolder, from, toFolder, to);
  if (done == 0 && to[0] == '/') watchCurrent(to);
  return done;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
  if (asked("VELMORA_FAULT_NO_EXCHANGE") && (flags & RENAME_EXCHANGE) != 0) {
    errno = EINVAL;
    return -1;
  }
  int (*real)(int, const char*, int, const char*, unsigned int) =
      (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
  const int done = real(fromFolder, from, toFolder, to, flags);
  if (done == 0 && to[0] == '/') watchCurrent(to);
  return done;
}

// Whether `path` lies inside the tree of an update being unpacked.
static int inUnpackedTree(const char* path) {
  const char* staging = strstr(path, "/.staging-");
  return staging != NULL && strstr(staging, "/tree/") != NULL;
}

// Whether making `path` fails on the full disk.
static int noRoomFor(const char* path) {
  const char* full = getenv("VELMORA_FAULT_FULL_DISK");
  return full != NULL && strcmp(full, "1") == 0 && inUnpackedTree(path);
}

// Whether a write to `fd` goes into a file of an update being unpacked.
static int unpacking(int fd) {
  if (!asked("VELMORA_FAULT_FULL_DISK")) return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return 0;
  path[length] = '\0';
  return inUnpackedTree(path);
}

int mkdir(const char* path, mode_t mode) {
  if (noRoomFor(path)) {
    errno = ENOSPC;
    return -1;
  }
  int (*real)(const char*, mode_t) = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "mkdir");
  return real(path, mode);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
    if ((flags & O_CREAT) != 0 && noRoomFor(path)) {
      errno = ENOSPC;
      return -1;
    }
  }
  int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (unpacking(fd)) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t (*real)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  return real(fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  if (unpacking(fd)) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t (*real)(int, const void*, size_t, off_t) =
      (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  return real(fd, bytes, count, offset);
}

ssize_t writev(int fd, const struct iovec* pieces, int count) {
  if (unpacking(fd)) {
    errno = ENOSPC;
    return -1;
  }
  ssize_t (*real)(int, const struct iovec*, int) =
      (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "writev");
  return real(fd, pieces, count);
}

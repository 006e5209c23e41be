// Preloaded into the editor by the tests: every fsync() takes SLOW_FSYNC_MS milliseconds (signals do
// not cut the wait short), and first adds one byte to the file SLOW_FSYNC_MARKER, so that a test
// knows when a save is under way.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  const char* marker = getenv("SLOW_FSYNC_MARKER");
  if (marker) {
    int m = open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m >= 0) {
      ssize_t ignored = write(m, "f", 1);
      (void)ignored;
      close(m);
    }
  }
  const char* ms = getenv("SLOW_FSYNC_MS");
  if (ms) {
    struct timespec left = {atoi(ms) / 1000, (atoi(ms) % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
  }
  return real(fd);
}

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ErrorOf(int err) { return err == ENOSPC || err == EDQUOT ? DiskFullError : err; }

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int WriteDirect(const std::string& path, std::string_view bytes) {
  // Device files (e.g. /dev/null, /dev/full) cannot be replaced by a rename: write them in place.
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = WriteFully(fd, bytes);
  if (close(fd) != 0 && err == 0) err = ErrorOf(errno);
  return err;
}

}  // namespace

int WriteFully(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorOf(errno);
    }
    if (n == 0) return DiskFullError;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int WriteFileAtomic(const std::string& given, std::string_view bytes) {
  // Through a symbolic link the file it points at is replaced, and the link stays a link.
  std::string path = given;
  struct stat link {};
  if (lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* real = realpath(given.c_str(), nullptr);
    if (real != nullptr) {
      path = real;
      free(real);
    }
  }
  struct stat target {};
  bool exists = stat(path.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) return EISDIR;
  if (exists && (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode) || S_ISFIFO(target.st_mode)))
    return WriteDirect(path, bytes);
  // A write-protected file stays as it is: a rewrite in place would be refused too, and a rename
  // would replace it regardless.
  if (exists && access(path.c_str(), W_OK) != 0) return errno;

  // A new file gets the usual mode for a user's file, as open(O_CREAT, 0666) under the umask would.
  mode_t mode;
  if (exists) {
    mode = target.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    int err = errno;
    // A name that is too long only once the suffix is added: try a short name in the same directory.
    if (err != ENAMETOOLONG) return err;
    temp = DirectoryOf(path) + "/.tx.XXXXXX";
    fd = mkstemp(temp.data());
    if (fd < 0) return errno;
  }

  int err = WriteFully(fd, bytes);
  if (err == 0 && fchmod(fd, mode) != 0) err = errno;
  // Keep the owner too where we may (as root); a refusal is no reason to lose the save.
  if (err == 0 && exists && fchown(fd, target.st_uid, target.st_gid) != 0) errno = 0;
  if (err == 0 && fsync(fd) != 0) err = ErrorOf(errno);
  if (close(fd) != 0 && err == 0) err = ErrorOf(errno);
  if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    return err;
  }

  // Make the rename itself durable; failure here does not undo a completed write.
  int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::string out;
  char buffer[65536];
  int err = 0;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (err == 0) bytes = std::move(out);
  return err;
}

int ReadFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes, uint64_t& length,
                   int& readError) {
  bytes.clear();
  length = 0;
  readError = 0;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::string out(maxBytes, '\0');
  size_t done = 0;
  int err = 0;
  while (done < maxBytes) {
    ssize_t n = read(fd, out.data() + done, maxBytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  struct stat st {};
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (err != 0) {
    readError = err;
    return 0;
  }
  out.resize(done);
  length = done;
  if (regular && static_cast<uint64_t>(st.st_size) > length) length = static_cast<uint64_t>(st.st_size);
  bytes = std::move(out);
  return 0;
}

#include "platform/files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/terminal_cp437.h"

namespace {

volatile sig_atomic_t TemporaryFileOpen = 0;

int ErrorOf(int err) { return err == ENOSPC || err == EDQUOT ? DiskFullError : err; }

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int KindError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : NotRegularFileError; }

int WriteInPlace(const std::string& path, std::string_view bytes) {
  // Device files (e.g. /dev/null, /dev/full) cannot be replaced by a rename. A FIFO that nobody
  // reads is refused (ENXIO) instead of waited on.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int err = WriteFully(fd, bytes);
  if (close(fd) != 0 && err == 0) err = ErrorOf(errno);
  return err;
}

// The usual mode for a new user's file, as open(O_CREAT, 0666) under the umask would give.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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

int WriteFileAtomic(const std::string& given, std::string_view bytes, WriteTarget target) {
  std::string path = given;
  struct stat entry {};
  bool exists = lstat(given.c_str(), &entry) == 0;
  if (exists && S_ISLNK(entry.st_mode) && target == WriteTarget::Named) {
    // Through a symbolic link the file it points at is replaced, and the link stays a link.
    if (char* real = realpath(given.c_str(), nullptr)) {
      path = real;
      free(real);
    }
    exists = stat(path.c_str(), &entry) == 0;
  }
  if (exists && S_ISDIR(entry.st_mode)) return EISDIR;
  bool regular = exists && S_ISREG(entry.st_mode);
  if (exists && !regular && target == WriteTarget::Named) return WriteInPlace(path, bytes);
  // A write-protected file stays as it is: a rewrite in place would be refused too, and a rename
  // would replace it regardless.
  if (regular && access(path.c_str(), W_OK) != 0) return errno;
  mode_t mode = regular ? entry.st_mode & 07777 : NewFileMode();

  // From here until the rename or the removal, a signal must not end the program.
  TemporaryFileOpen = 1;
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0 && errno == ENAMETOOLONG) {
    // A name that is too long only once the suffix is added: a short name in the same directory.
    temp = DirectoryOf(path) + "/.tx.XXXXXX";
    fd = mkstemp(temp.data());
  }
  if (fd < 0) {
    int err = errno;
    TemporaryFileOpen = 0;
    return err;
  }

  int err = WriteFully(fd, bytes);
  if (err == 0 && fchmod(fd, mode) != 0) err = errno;
  // Keep the owner too where we may (as root); a refusal is no reason to lose the save.
  if (err == 0 && regular && fchown(fd, entry.st_uid, entry.st_gid) != 0) errno = 0;
  if (err == 0 && fsync(fd) != 0) err = ErrorOf(errno);
  if (close(fd) != 0 && err == 0) err = ErrorOf(errno);
  // rename() replaces the name itself: a link under a derived name is never followed.
  if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) unlink(temp.c_str());
  TemporaryFileOpen = 0;
  if (err != 0) return err;

  // Make the rename itself durable; failure here does not undo a completed write.
  int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

bool AtomicWriteUnderway() { return TemporaryFileOpen != 0; }

int OpenRegularFile(const std::string& path, int& error) {
  // Looked at before the open: opening a FIFO or a device can wait, or act on the device.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = KindError(st.st_mode);
    return -1;
  }
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // The name may have changed hands since the look: what was opened decides.
  bool looked = fstat(fd, &st) == 0;
  if (!looked || !S_ISREG(st.st_mode)) {
    error = looked ? KindError(st.st_mode) : errno;
    close(fd);
    return -1;
  }
  return fd;
}

int ReadFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes, uint64_t& length,
                   int& readError) {
  bytes.clear();
  length = 0;
  readError = 0;
  int err = 0;
  int fd = OpenRegularFile(path, err);
  if (fd < 0) {
    // Not a regular file: it opens (or would), but it cannot be read as a level file.
    if (err == EISDIR || err == NotRegularFileError) {
      readError = err;
      return 0;
    }
    return err;
  }
  std::string out(maxBytes, '\0');
  size_t done = 0;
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
  bool sized = fstat(fd, &st) == 0;
  close(fd);
  if (err != 0) {
    readError = err;
    return 0;
  }
  out.resize(done);
  length = done;
  if (sized && static_cast<uint64_t>(st.st_size) > length) length = static_cast<uint64_t>(st.st_size);
  bytes = std::move(out);
  return 0;
}

void IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string PrintableName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    size_t start = i;
    uint32_t c = NextCodePoint(name, i);
    bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD;
    if (control)
      out += '?';
    else
      out.append(name.substr(start, i - start));
  }
  return out;
}

bool AnythingNamed(const std::string& path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> RegularFileNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* entry = readdir(d)) {
    struct stat st;
    std::string path = dir + "/" + entry->d_name;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(entry->d_name);
  }
  closedir(d);
  return names;
}

namespace {
FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{true, S_ISREG(st.st_mode), uint64_t(st.st_dev), uint64_t(st.st_ino)};
}
}  // namespace

FileIdentity IdentifyPath(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? IdentityOf(st) : FileIdentity{};
}

FileIdentity IdentifyDescriptor(int fd) {
  struct stat st;
  return fd >= 0 && fstat(fd, &st) == 0 ? IdentityOf(st) : FileIdentity{};
}

bool SameRegularFile(const FileIdentity& a, const FileIdentity& b) {
  return a.Found && b.Found && a.Regular && a.Device == b.Device && a.Inode == b.Inode;
}

#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal_cp437.h"
#include "platform/terminal_signals.h"

namespace {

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

// Everything below, down to WriteReplacing, runs in signal handlers too (the rescue copy): system
// calls on the async-signal-safe list and plain loops over fixed buffers only.

// The usual mode for a new user's file, as open(O_CREAT, 0666) under the umask would give.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Temporary files are the target's name, a dot and six of these, as mkstemp makes them.
constexpr char TemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t TemporaryLetterCount = sizeof TemporaryLetters - 1;
constexpr size_t TemporarySuffixLength = 7;  // ".XXXXXX"
// Where the target's name is too long for the suffix: a short name in the same directory.
constexpr char ShortTemporaryName[] = ".tx";
constexpr size_t NameCapacity = PATH_MAX + 16;

// The temporary file that exists now (between its creation and its rename or removal), and the
// signal that came meanwhile and waits for it to go.
const char* volatile TemporaryName = nullptr;
volatile sig_atomic_t HeldSignal = 0;

size_t Length(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Copies `n` bytes of `from` to out + at; false where they do not fit (with the final zero).
bool Put(char* out, size_t& at, const char* from, size_t n) {
  if (at + n + 1 > NameCapacity) return false;
  for (size_t i = 0; i < n; ++i) out[at++] = from[i];
  out[at] = 0;
  return true;
}

uint64_t NextRandom() {
  static uint64_t state = 0;
  if (state == 0) {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    state = (uint64_t(t.tv_nsec) << 20) ^ uint64_t(t.tv_sec) ^ (uint64_t(getpid()) << 40) ^ 0x9E3779B97F4A7C15ull;
  }
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// A new file under `stem` + ".XXXXXX" (its name left in `temp`), locked for as long as it is open so
// that RemoveStaleTemporaryFiles leaves it alone. Returns the descriptor, or -1 with errno set.
int CreateTemporary(char* temp, const char* stem, size_t stemLength, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    size_t at = 0;
    char suffix[TemporarySuffixLength] = {'.'};
    uint64_t r = NextRandom();
    for (size_t i = 1; i < TemporarySuffixLength; ++i, r /= TemporaryLetterCount)
      suffix[i] = TemporaryLetters[r % TemporaryLetterCount];
    if (!Put(temp, at, stem, stemLength) || !Put(temp, at, suffix, TemporarySuffixLength)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode & 0777);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0) {
      TemporaryName = temp;
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      fcntl(fd, F_OFD_SETLK, &lock);
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// The temporary file beside `path`, or under the short name where the suffix makes a name too long.
int CreateTemporaryBeside(char* temp, const char* path, mode_t mode) {
  size_t length = Length(path);
  int fd = CreateTemporary(temp, path, length, mode);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  size_t slash = length;
  while (slash > 0 && path[slash - 1] != '/') --slash;
  char stem[NameCapacity];
  size_t at = 0;
  if (!Put(stem, at, path, slash) || !Put(stem, at, ShortTemporaryName, sizeof ShortTemporaryName - 1)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return CreateTemporary(temp, stem, at, mode);
}

// The durable part of every atomic write: the bytes into a new temporary file beside `path`, its
// mode (and owner, where `owner` is given and we may), fsync, rename over `path`, the directory
// synced. A failure removes the temporary file. Returns 0, or the error number.
int ReplaceFile(const char* path, const char* bytes, size_t length, mode_t mode, const struct stat* owner) {
  char temp[NameCapacity];
  int fd = CreateTemporaryBeside(temp, path, mode);
  if (fd < 0) return errno;
  int err = WriteFully(fd, std::string_view(bytes, length));
  if (err == 0 && fchmod(fd, mode) != 0) err = errno;
  // Keep the owner too where we may (as root); a refusal is no reason to lose the save.
  if (err == 0 && owner && fchown(fd, owner->st_uid, owner->st_gid) != 0) errno = 0;
  if (err == 0 && fsync(fd) != 0) err = ErrorOf(errno);
  if (close(fd) != 0 && err == 0) err = ErrorOf(errno);
  // rename() replaces the name itself: a link under a derived name is never followed.
  if (err == 0 && rename(temp, path) != 0) err = errno;
  if (err != 0) unlink(temp);
  TemporaryName = nullptr;
  if (err != 0) return err;
  // Make the rename itself durable; failure here does not undo a completed write.
  char dir[NameCapacity];
  size_t slash = Length(path), at = 0;
  while (slash > 0 && path[slash - 1] != '/') --slash;
  bool named = slash == 0 ? Put(dir, at, ".", 1) : Put(dir, at, path, slash);
  int dirFd = named ? open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return 0;
}

// A regular file keeps its mode and owner; a new one (or one replacing a link, FIFO or device) gets
// the usual mode. A write-protected file stays as it is: a rewrite in place would be refused too,
// and a rename would replace it regardless.
int WriteReplacing(const char* path, const char* bytes, size_t length) {
  struct stat entry {};
  bool exists = lstat(path, &entry) == 0;
  if (exists && S_ISDIR(entry.st_mode)) return EISDIR;
  bool regular = exists && S_ISREG(entry.st_mode);
  if (regular && access(path, W_OK) != 0) return errno;
  return ReplaceFile(path, bytes, length, regular ? entry.st_mode & 07777 : NewFileMode(), regular ? &entry : nullptr);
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
  if (exists && !S_ISREG(entry.st_mode) && !S_ISDIR(entry.st_mode) && target == WriteTarget::Named)
    return WriteInPlace(path, bytes);
  int err = WriteReplacing(path.c_str(), bytes.data(), bytes.size());
  if (int sig = HeldSignal) {
    HeldSignal = 0;
    raise(sig);
  }
  return err;
}

bool HoldSignalWhileWriting(int sig) {
  if (!TemporaryName) return false;
  if (!HeldSignal) HeldSignal = sig;
  return true;
}

void RemoveTemporaryFileInSignalHandler() {
  if (const char* name = TemporaryName) unlink(name);
}

namespace {

// The companions' handler: the temporary file goes, then the signal takes its default action.
void RemoveTemporaryFileAndEnd(int sig) {
  RemoveTemporaryFileInSignalHandler();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void RemoveTemporaryFilesOnSignals() {
  for (int sig : EndingSignals()) {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFileAndEnd;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_NODEFER | SA_RESETHAND;
    // A signal the caller's parent ignores (nohup) stays ignored.
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

int WriteDerivedFileInSignalHandler(const char* path, const char* bytes, size_t length) {
  return WriteReplacing(path, bytes, length);
}

int RemoveStaleTemporaryFiles(const std::string& path) {
  std::string dir = DirectoryOf(path);
  std::string stem = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) + ".";
  DIR* listing = opendir(dir.c_str());
  if (!listing) return 0;
  int removed = 0;
  while (dirent* entry = readdir(listing)) {
    std::string_view name = entry->d_name;
    if (name.size() != stem.size() + TemporarySuffixLength - 1 || !name.starts_with(stem) ||
        name.substr(stem.size()).find_first_not_of(TemporaryLetters) != std::string_view::npos)
      continue;
    std::string file = dir + "/" + std::string(name);
    // Never through a link, never a FIFO or device, only our own, and none that a write still holds.
    int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                 fcntl(fd, F_OFD_SETLK, &lock) == 0;
    if (stale && unlink(file.c_str()) == 0) ++removed;
    close(fd);
  }
  closedir(listing);
  return removed;
}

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

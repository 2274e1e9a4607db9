// new_file.cpp - the one writer (dosfile.h): a temporary file made
// exclusively beside the destination, written, synced, and renamed into
// place; the moves that place it, keep a name free, or set an old entry aside.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <dosgfx/platform/dosfile.h>

#include "file_kind.h"

namespace dosgfx::pc {
namespace {

constexpr size_t TEMPORARY_NAME_PART = 200;  // bytes of NAME in ".NAME.XXXXXX.part", within NAME_MAX with the rest
constexpr int TEMPORARY_TRIES = 100;         // fresh names tried before giving up
constexpr int RANDOM_LETTERS = 6;            // the XXXXXX
constexpr char TEMPORARY_SUFFIX[] = ".part";
constexpr char NAME_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Bits for a temporary's name. The exclusive open makes any name safe; the
// system's random source only keeps writers from trying each other's names.
uint64_t name_bits() {
  static std::atomic<uint64_t> counter{0};
  uint64_t bits = 0;
  if (::getentropy(&bits, sizeof bits) != 0) {
    bits = (static_cast<uint64_t>(::getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&bits);
  }
  return bits ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
}

// path split after its last '/': the folder ("" or ending in '/') and the name.
struct PathParts {
  std::string folder;
  std::string name;
};

PathParts split(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A fresh temporary's path beside path (not yet made).
std::string temporary_beside(const std::string& path) {
  const PathParts parts = split(path);
  uint64_t bits = name_bits();
  std::string letters;
  for (int i = 0; i < RANDOM_LETTERS; ++i) {
    letters += NAME_LETTERS[bits % (sizeof NAME_LETTERS - 1)];
    bits /= sizeof NAME_LETTERS - 1;
  }
  return parts.folder + "." + parts.name.substr(0, TEMPORARY_NAME_PART) + "." + letters + TEMPORARY_SUFFIX;
}

// Why a destination name is refused before anything is looked up, or "".
std::string name_refusal(std::string_view path, int* error) {
  *error = EINVAL;
  if (path.empty()) {
    *error = ENOENT;
    return "the name is empty";
  }
  if (path.find('\0') != std::string_view::npos) return "the name holds a NUL byte";
  const std::string name = split(std::string(path)).name;
  if (name.empty() || name == "." || name == "..") {
    *error = EISDIR;
    return "names a folder, not a file";
  }
  return "";
}

// What stands at path that the writer refuses (a folder, FIFO, device or
// socket), or null: nothing, a regular file, or a link (looked at itself).
const char* refused_at(const std::string& path, int* error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return nullptr;
  *error = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
  return special_kind(info.st_mode);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Whether a failed link() says the file system has no hard links.
bool no_hard_links(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }

// rename that never replaces: false with EEXIST when to is taken. Where
// the file system cannot tell rename so, a hard link does it; where it has
// no hard links either, to is looked at just before (the window dosfile.h
// names).
bool rename_keeping(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
#endif
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (!no_hard_links(errno)) return false;
  if (exists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Swaps two names' entries in one step; false with EOPNOTSUPP where the
// system or file system cannot.
bool swap_entries([[maybe_unused]] const std::string& a, [[maybe_unused]] const std::string& b) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  errno = EOPNOTSUPP;
  return false;
}

}  // namespace

NewFile::~NewFile() { discard(); }

bool NewFile::fail(const char* action, int error, std::string reason) {
  action_ = action;
  error_ = error;
  reason_ = reason.empty() ? std::strerror(error) : std::move(reason);
  return false;
}

// A step asked for without the file it works on: a failure that went
// before stands, else this one.
bool NewFile::lacking_file() { return action_.empty() ? fail("cannot write", EBADF, "no file being written") : false; }

// The old entry at target linked (or, without hard links, moved) to a fresh
// name, then the file renamed over target: for file systems that cannot
// exchange two names. Moved, the name is free for as long as the rename takes.
bool NewFile::set_aside_by_moves(const std::string& target) {
  std::string aside;
  bool linked = false, moved = false;
  for (int attempt = 0; attempt < TEMPORARY_TRIES; ++attempt) {
    aside = temporary_beside(path_);
    if (::link(target.c_str(), aside.c_str()) == 0) {
      linked = true;
      break;
    }
    if (errno == EEXIST) continue;
    if (no_hard_links(errno) && !exists(aside)) moved = std::rename(target.c_str(), aside.c_str()) == 0;
    break;
  }
  if (!linked && !moved) {
    const int reason = errno;
    discard();
    return fail("cannot replace", reason);
  }
  if (std::rename(temporary_.c_str(), target.c_str()) != 0) {
    const int reason = errno;
    if (linked) {
      ::unlink(aside.c_str());
    } else {
      std::rename(aside.c_str(), target.c_str());  // back where it was
    }
    discard();
    return fail("cannot replace", reason);
  }
  temporary_ = aside;
  set_aside_ = true;
  return true;
}

bool NewFile::create(std::string_view path) { return make_temporary(path, true); }

bool NewFile::create_beside(std::string_view path) { return make_temporary(path, false); }

bool NewFile::make_temporary(std::string_view path, bool look_at_path) {
  discard();
  path_.assign(path);
  action_.clear();
  reason_.clear();
  error_ = 0;
  int error = 0;
  if (std::string why = name_refusal(path, &error); !why.empty()) return fail("cannot create", error, why);
  if (const char* kind = look_at_path ? refused_at(path_, &error) : nullptr) {
    return fail("cannot create", error, std::string("is ") + kind + ", not a regular file");
  }
  for (int attempt = 0; attempt < TEMPORARY_TRIES; ++attempt) {
    std::string candidate = temporary_beside(path_);
    // O_EXCL | O_NOFOLLOW: a name someone else made, or planted as a link, is never opened.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fail("cannot create", errno);
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
      const int reason = errno;
      ::close(fd);
      ::unlink(candidate.c_str());
      return fail("cannot create", reason);
    }
    temporary_ = std::move(candidate);  // no allocation: the file is known to discard() from here on
    return true;
  }
  return fail("cannot create", EEXIST, "no free temporary name beside it");
}

bool NewFile::write(const void* bytes, size_t size) {
  if (stream_ == nullptr) return lacking_file();
  if (size == 0 || std::fwrite(bytes, 1, size, stream_) == size) return true;
  const int reason = errno != 0 ? errno : EIO;
  discard();
  return fail("cannot write", reason);
}

bool NewFile::finish() {
  if (stream_ == nullptr) return !temporary_.empty() || lacking_file();
  std::FILE* stream = stream_;
  stream_ = nullptr;
  errno = 0;
  int reason = 0;
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
    reason = errno != 0 ? errno : EIO;
  } else if (::fsync(::fileno(stream)) != 0 && errno != EINVAL) {  // EINVAL: a file that cannot be synced
    reason = errno;
  }
  if (std::fclose(stream) != 0 && reason == 0) reason = errno;
  if (reason == 0) return true;
  discard();
  return fail("cannot write", reason);
}

bool NewFile::place(std::string_view path, Existing existing) {
  if (stream_ != nullptr && !finish()) return false;
  if (temporary_.empty() || !placed_.empty()) return lacking_file();
  const std::string target = path.empty() ? path_ : std::string(path);
  int error = 0;
  if (std::string why = name_refusal(target, &error); !why.empty()) {
    discard();
    return fail("cannot create", error, why);
  }
  // The last look before the rename.
  if (const char* kind = refused_at(target, &error)) {
    discard();
    return fail("cannot replace", error, std::string("is ") + kind + ", not a regular file");
  }
  switch (existing) {
    case Existing::Replace:
      if (std::rename(temporary_.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        discard();
        return fail("cannot replace", reason);
      }
      break;
    case Existing::Keep:
      if (!rename_keeping(temporary_, target)) {
        const int reason = errno;
        if (reason == EEXIST) return fail("cannot create", reason, "is taken");  // kept, to be placed elsewhere
        discard();
        return fail("cannot create", reason);
      }
      break;
    case Existing::SetAside:
      if (!exists(target)) {
        if (!rename_keeping(temporary_, target)) {
          const int reason = errno;
          discard();
          return fail("cannot create", reason);
        }
      } else if (swap_entries(temporary_, target)) {
        set_aside_ = true;  // the old entry now at temporary_
      } else if (errno != EOPNOTSUPP) {
        const int reason = errno;
        discard();
        return fail("cannot replace", reason);
      } else if (!set_aside_by_moves(target)) {
        return false;
      }
      break;
  }
  placed_ = target;
  return true;
}

bool NewFile::unplace() {
  if (placed_.empty()) return fail("cannot replace", EINVAL, "nothing placed");
  const bool moved = set_aside_ ? std::rename(temporary_.c_str(), placed_.c_str()) == 0
                                : std::rename(placed_.c_str(), temporary_.c_str()) == 0;
  if (!moved) return fail("cannot replace", errno);
  if (set_aside_) temporary_.clear();  // the old entry is back, this file gone with the name it had
  placed_.clear();
  set_aside_ = false;
  return true;
}

void NewFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty() && (placed_.empty() || set_aside_)) ::unlink(temporary_.c_str());
  temporary_.clear();
  placed_.clear();
  set_aside_ = false;
}

bool write_whole_file(std::string_view path, const void* bytes, size_t size, std::string* failure) {
  NewFile file;
  const bool written = file.create(path) && file.write(bytes, size) && file.commit();
  if (!written && failure != nullptr) *failure = file.failure();
  return written;
}

}  // namespace dosgfx::pc

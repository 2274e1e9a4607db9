// planted_files.cpp - the things planted at a destination, and what_is_at.
#include "support/planted_files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Puts a chosen kind of file system object at a destination and describes what stands there as
// text, so that descriptions from before and after can be compared. plant first makes sure the
// victim file exists in the second folder, then creates the object; each failing step turns errno
// into a reason through this helper, whose false result lets callers write "call succeeded ||
// failed(...)". what_is_at looks at the name itself without following links, and shares
// file_description with tests that know the expected bytes.
bool failed(std::string* why, const std::string& what) {
  *why = what + ": " + std::strerror(errno);
  return false;
}

// A socket bound at a short name (at most 107 bytes), then moved to destination.
bool plant_socket(const fs::path& destination, std::string* why) {
  char folder[] = "/tmp/planted-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return failed(why, "mkdtemp");
  const std::string short_name = std::string(folder) + "/s";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, short_name.c_str(), sizeof address.sun_path - 1);
  // bind is what creates the socket's file, and closing the descriptor leaves that file in place.
  // The rename works only within one file system, so a destination on another one than /tmp is
  // reported as a failure.
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  const bool moved = bound && std::rename(short_name.c_str(), destination.c_str()) == 0;
  // Reported before the cleanup below, whose own system calls could overwrite errno.
  if (!moved) failed(why, "a socket at " + destination.string());
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return moved;
}

uint64_t fnv1a(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ULL;
  // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper bits of
  // the hash. The product wraps modulo 2^64, as unsigned arithmetic does.
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return hash;
}

}  // namespace

bool plant(Plant kind, const fs::path& destination, const fs::path& elsewhere, std::string* why) {
  const fs::path victim = elsewhere / "victim";
  std::error_code error;
  fs::create_directories(elsewhere, error);
  // An existing victim is kept as it is, so a change made to it after an earlier call is not
  // undone here.
  if (!fs::exists(victim, error) && !write_file(victim.string(), VICTIM_BYTES)) return failed(why, "the victim");
  switch (kind) {
    case Plant::Nothing:
      return true;
    case Plant::OldFile:
      return write_file(destination.string(), OLD_BYTES) || failed(why, "write " + destination.string());
    case Plant::HardLink:
      return ::link(victim.c_str(), destination.c_str()) == 0 || failed(why, "no hard link here");
    case Plant::LinkToVictim:
      // The link stores the path as given: with a relative elsewhere it would be resolved from the
      // destination's folder, not from the test's.
      return ::symlink(victim.c_str(), destination.c_str()) == 0 || failed(why, "symlink");
    case Plant::DanglingLink:
      return ::symlink((elsewhere / "nowhere").c_str(), destination.c_str()) == 0 || failed(why, "symlink");
    case Plant::LinkToFolder:
      return ::symlink(elsewhere.c_str(), destination.c_str()) == 0 || failed(why, "symlink");
    case Plant::LinkAtPart:
      return ::symlink(victim.c_str(), (destination.string() + ".part").c_str()) == 0 || failed(why, "symlink");
    case Plant::Folder:
      // create_directory also returns false when the folder already exists, so that counts as a
      // failure.
      return (fs::create_directory(destination, error) && write_file((destination / "inside").string(), OLD_BYTES)) ||
             failed(why, "a folder at " + destination.string());
    case Plant::Fifo:
      return ::mkfifo(destination.c_str(), 0644) == 0 || failed(why, "mkfifo");
    case Plant::Socket:
      return plant_socket(destination, why);
    case Plant::Device:
      // The null device's numbers: harmless should anything write to it.
      return ::mknod(destination.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ||
             failed(why, "cannot make a device node here (it needs CAP_MKNOD)");
  }
  return false;
}

std::string file_description(const std::string& bytes, bool hashed) {
  if (!hashed) return "file: " + bytes;
  // Large enough: 20 digits of size and 16 of hash make 57 characters plus the final zero.
  char text[64];
  std::snprintf(text, sizeof text, "file of %zu bytes, hash %016llx", bytes.size(),
                static_cast<unsigned long long>(fnv1a(bytes)));
  return text;
}

std::string what_is_at(const fs::path& path, bool hashed) {
  std::error_code error;
  switch (fs::symlink_status(path, error).type()) {
    case fs::file_type::not_found:
      return "nothing";
    case fs::file_type::regular:
      // Only regular files are opened; reading a FIFO could block. A hard link reads as a plain
      // file with the victim's bytes.
      return file_description(read_file(path.string()), hashed);
    case fs::file_type::symlink:
      return "link to " + fs::read_symlink(path, error).string();
    case fs::file_type::directory:
      return "folder";
    case fs::file_type::fifo:
      return "FIFO";
    case fs::file_type::socket:
      return "socket";
    case fs::file_type::character:
      return "character device";
    default:
      return "something else";
  }
}

std::vector<std::string> temporaries_in(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error_code overload a folder that cannot be opened gives an empty list. The order of
  // the names is unspecified.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // ".a.part" (7 characters) is the shortest kind of name accepted; "a.part" lacks the leading
    // dot.
    if (name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, ".part") == 0) found.push_back(name);
  }
  return found;
}

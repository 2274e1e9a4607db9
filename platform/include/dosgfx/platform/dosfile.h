// dosfile.h - the stand-in PC's file services: the buffered open the loaders
// read through, and the unbuffered open/length/close they measure a file with;
// the guarded opens the hosts and tools read their own files by, and the one
// writer every file they write goes through.
//
// Names are matched as DOS matches them, without regard to case: a program
// that opens "KURZ.TPA" finds "kurz.tpa" or "Kurz.Tpa" as well, in every
// folder of the path. A name that exists as written is taken as written;
// otherwise each part of the path that does not exist as written is looked
// up in its folder, ASCII letters folded, and where several entries match
// the first in byte order is taken, so the choice never depends on the order
// the folder lists them. Reading, seeking, telling and closing are the C
// library's fread/fseek/ftell/fclose on the FILE* returned.
//
// A data file is a regular file (or a link to one). Anything else a name
// can stand for on the host - a FIFO, a folder, a character or block
// device, a socket - counts as a file that cannot be opened: it is refused
// before it is read, and no open ever waits on it (a FIFO with no writer, a
// terminal). A dangling or looping link, or a file the user may not read,
// cannot be opened either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace dosgfx::pc {

// The path as it exists on disk, matched without regard to case; path
// itself when nothing matches (so an open of it fails as usual).
std::string dos_path(const char* path);

// The buffered open of dos_path(path) for reading (mode "rb" or "r"), of a
// regular file only; null (errno set) for anything else, for a null path
// and for a mode that would write.
std::FILE* dos_fopen(const char* path, const char* mode);

// Opens path read-only in binary mode, takes its length, closes it.
// Returns -1 when the file cannot be opened or measured, as filelength does.
int32_t file_length(const char* path);

// The hosts' and tools' own files, by the path exactly as given (no DOS
// matching), regular files only as above:
int open_regular_file(const char* path);    // read-only descriptor (close-on-exec); -1, errno set
std::FILE* open_file(const char* path);     // the same as a stream, mode "rb"; null, errno set
int create_regular_file(const char* path);  // created or truncated for writing, mode 0666 less the umask;
                                            // a FIFO, folder or device there is refused, never written.
                                            // It writes in place: files are written by NewFile below.

// Why one of these opens refused path, for a message after the path: "is a
// FIFO, not a regular file", or the system's reason for error ("No such
// file or directory", "Permission denied", ...).
std::string open_failure(const char* path, int error);

// ---- Writing a file whole ----------------------------------------------------
//
// Every file the hosts and tools write (snapshots, screenshots, converted
// files, the demo data, icons) is written by NewFile: a fresh temporary file
// is made in the destination's folder, exclusively (O_CREAT | O_EXCL |
// O_NOFOLLOW, under a name no other writer uses: ".NAME.XXXXXX.part", NAME
// cut to 200 bytes), the contents go into it, it is flushed and synced to
// disk, and only then renamed to the destination. So:
//  - a reader finds the old file or the new one, whole, never part of one;
//    a full disk or a failed write leaves the destination as it was;
//  - two writers to one name each finish whole, and the last rename wins;
//  - the destination may be absent or a regular file; a hard link there is
//    cut from the file it shared (the other names keep the old contents); a
//    symbolic link there is replaced as a link (the rename goes over the
//    link itself), never followed, so a dangling link's target is never made;
//  - a folder, FIFO, device or socket at the name is refused with a reason
//    and left as it is, and so are an empty name, one holding a NUL and one
//    that ends in '/';
//  - on any failure the temporary is removed and nothing at the name changes.
// The new file has mode 0666 less the umask, as any new file; a replaced
// file's mode and owner are not carried over. The folder is not synced
// after the rename: after a crash the name may hold the old file, whole.
//
// What is left open: the name is looked at when the temporary is made and
// again just before the rename, but not in one step with it, so a FIFO,
// device or socket put at the name in that moment (one system call) is
// replaced; a folder never is (rename refuses it). A writer killed before
// it could clean up leaves its temporary behind.

// What placing a finished file does where something stands at the name.
enum class Existing {
  Replace,   // a regular file or a link there is replaced
  Keep,      // the name must be free: false with EEXIST otherwise
  SetAside,  // as Replace, the old entry kept under the temporary's name
             // until discard(), so that unplace() can put it back
};

class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();  // a file not placed is discarded

  // Makes the temporary file beside path. False with failure() when path
  // is refused (see above) or the temporary cannot be made.
  bool create(std::string_view path);
  // The same without looking at what stands at path: for a file that is
  // placed under a name of that folder chosen once it is written.
  bool create_beside(std::string_view path);
  // Where the contents go (after create; null otherwise). Write errors are
  // found by finish().
  std::FILE* stream() const { return stream_; }
  // Writes bytes to stream(); false (failure() set, the file discarded) on a short write.
  bool write(const void* bytes, size_t size);
  // Flushes, syncs and closes the temporary: its contents are whole on disk.
  bool finish();
  // Renames the finished file to path (create's path when empty), which
  // must lie in the same folder; looked at just before, as above.
  bool place(std::string_view path = {}, Existing existing = Existing::Replace);
  // Undoes place(): the file goes back to its temporary name (to be placed
  // again, or discarded), and with SetAside the old entry back to the name.
  bool unplace();
  // finish() and place(): the usual end of a write.
  bool commit() { return finish() && place(); }
  // Closes and removes the temporary, or once placed with SetAside the old
  // entry set aside; a placed file stays.
  void discard();

  // Why the last step failed, for a message after the path: failure_action()
  // ("cannot create", "cannot write", "cannot replace") and failure_reason()
  // ("is a FIFO, not a regular file", "No space left on device", ...);
  // failure() joins them with ": ". failure_errno() is the system's error.
  const std::string& failure_action() const { return action_; }
  const std::string& failure_reason() const { return reason_; }
  std::string failure() const { return action_ + ": " + reason_; }
  int failure_errno() const { return error_; }
  // The destination given to create(), and where the file lies now.
  const std::string& path() const { return path_; }
  const std::string& temporary_path() const { return temporary_; }

 private:
  bool fail(const char* action, int error, std::string reason = {});
  bool make_temporary(std::string_view path, bool look_at_path);
  bool lacking_file();
  bool set_aside_by_moves(const std::string& target);

  std::string path_;             // the destination given to create()
  std::string temporary_;        // the temporary file's path; empty when there is none
  std::string placed_;           // where place() put it; empty until then
  bool set_aside_ = false;       // placed with SetAside over an old entry, now at temporary_
  std::FILE* stream_ = nullptr;  // open on the temporary until finish()
  std::string action_, reason_;  // the last failure
  int error_ = 0;                // its errno
};

// Writes size bytes to path whole, by NewFile. False with *failure set
// (NewFile::failure()) when nothing was written.
bool write_whole_file(std::string_view path, const void* bytes, size_t size, std::string* failure = nullptr);

}  // namespace dosgfx::pc

// injection.h - faults injected into a program under test: the N-th
// allocation failing, or the N-th read of a data file failing with an I/O
// error or coming back short.
//
// The injection lives here alone, in the test binary that links it: the
// linker's --wrap puts these wrappers between the project's code and
// malloc, calloc, realloc, free, operator new and new[] (the allocations)
// and fdopen (the stream every data file is opened as, pc::open_file). The
// product's code paths are the ordinary ones; nothing in them knows of this.
//
// A read is one read the stream makes of the file underneath: a buffered
// fread or fgetc makes one or more, or none when its buffer still holds the
// bytes. An I/O error fails that read with EIO (fread then returns short
// and the stream's error flag is set); a short read gives half the bytes
// that read got, and the file then seems to end there.
#pragma once

#include <cstddef>

namespace faults {

enum class Kind {
  ALLOCATION,  // the allocation returns null (operator new throws std::bad_alloc; fdopen fails with ENOMEM)
  READ_ERROR,  // the read fails with EIO
  SHORT_READ,  // the read comes back with half its bytes, and the file ends there
};

const char* name_of(Kind kind);

// From now on, count the points of this kind; the n-th one (n >= 1) fails.
void arm(Kind kind, long n);
void disarm();

long points_seen();     // points of the armed kind since arm
bool fault_injected();  // the n-th point was reached and failed
size_t live_blocks();   // blocks allocated while armed (malloc or operator new) not yet freed; no cap

// Arms for its lifetime.
class Armed {
 public:
  Armed(Kind kind, long n) { arm(kind, n); }
  ~Armed() { disarm(); }
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
};

}  // namespace faults

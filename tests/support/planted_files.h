// planted_files.h - what a test puts at a writer's destination to see what
// the writer does with it (a link, a hard link, a FIFO, a device, ...), and
// a description of what stands at a name, to compare before and after.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

inline const std::string OLD_BYTES = "what was there\n";       // a file the writer may replace
inline const std::string VICTIM_BYTES = "a file elsewhere\n";  // what a planted link names

enum class Plant {
  Nothing,
  OldFile,       // a regular file with OLD_BYTES
  HardLink,      // a second name of elsewhere/victim
  LinkToVictim,  // a symbolic link to elsewhere/victim
  DanglingLink,  // a symbolic link to elsewhere/nowhere, which does not exist
  LinkToFolder,  // a symbolic link to elsewhere itself
  LinkAtPart,    // a symbolic link to elsewhere/victim at DESTINATION.part, the destination itself free
  Folder,        // a folder holding a file
  Fifo,
  Socket,
  Device,  // a character device with the null device's numbers (needs CAP_MKNOD)
};

// Puts kind at destination; elsewhere (made here, holding "victim") is the
// folder links point into. False with a reason when it cannot be made here.
bool plant(Plant kind, const std::filesystem::path& destination, const std::filesystem::path& elsewhere,
           std::string* why);

// What stands at path: "nothing", "file: BYTES", "link to TARGET", "folder",
// "FIFO", "socket", "character device". With hashed, a file is its size and
// a hash of its bytes instead.
std::string what_is_at(const std::filesystem::path& path, bool hashed = false);
// The same for bytes a file would hold.
std::string file_description(const std::string& bytes, bool hashed);

// A writer's temporaries in folder (.NAME.XXXXXX.part), by name.
std::vector<std::string> temporaries_in(const std::filesystem::path& folder);

// platform_new_file_test.cpp - the one writer (pc::NewFile, dosfile.h): what
// it does with each thing that can stand at a destination's name, how it
// places a finished file, and that a failed write or several writers at once
// leave no half file and no temporary behind.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/platform/dosfile.h>

#include "support/case_names.h"
#include "support/planted_files.h"
#include "support/test_files.h"

using namespace dosgfx;

namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;  // case records print as their names

const std::string NEW_BYTES = "the new contents\n";

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

struct DestinationCase {
  const char* name;
  std::string asked;        // the destination, relative to the case's folder (see whole_path)
  Plant planted;            // what stands there (or beside it)
  bool written;             // the new file takes the name
  const char* reason = "";  // otherwise the failure says this
  bool whole_path = false;  // asked is the whole path, not one in the case's folder
};

const DestinationCase kDestinationCases[] = {
    {"Absent", "out.png", Plant::Nothing, true},
    {"RegularFile", "out.png", Plant::OldFile, true},
    {"HardLinkCutFromItsOtherName", "out.png", Plant::HardLink, true},
    {"LinkReplacedNotFollowed", "out.png", Plant::LinkToVictim, true},
    {"DanglingLinkReplacedItsTargetNeverMade", "out.png", Plant::DanglingLink, true},
    {"LinkToAFolderReplaced", "out.png", Plant::LinkToFolder, true},
    {"LinkAtTheOldTemporaryNameLeftAlone", "out.png", Plant::LinkAtPart, true},
    {"Folder", "out.png", Plant::Folder, false, "is a folder, not a regular file"},
    {"Fifo", "out.png", Plant::Fifo, false, "is a FIFO, not a regular file"},
    {"Socket", "out.png", Plant::Socket, false, "is a socket, not a regular file"},
    {"CharacterDevice", "out.png", Plant::Device, false, "is a character device, not a regular file"},
    {"NameEndingInASlash", "out/", Plant::Nothing, false, "names a folder"},
    {"EmptyName", "", Plant::Nothing, false, "the name is empty", true},
    {"NameHoldingANul", std::string("out.png\0.txt", 12), Plant::Nothing, false, "holds a NUL byte"},
    {"MissingFolder", "no-such-folder/out.png", Plant::Nothing, false, "No such file or directory"},
};

class NewFileDestination : public testing::TestWithParam<DestinationCase> {};

TEST_P(NewFileDestination, WritesWholeOrLeavesTheNameAsItWas) {
  const DestinationCase& c = GetParam();
  const fs::path here = make_temp_dir("here"), elsewhere = make_temp_dir("elsewhere");
  const std::string asked = c.whole_path ? c.asked : (here / "").string() + c.asked;
  const fs::path destination = std::string(asked.c_str());  // where the system would look
  std::string why;
  if (!plant(c.planted, destination, elsewhere, &why)) GTEST_SKIP() << why;
  const std::string before = what_is_at(destination);
  const std::string part_before = what_is_at(destination.string() + ".part");

  std::string failure;
  const bool written = pc::write_whole_file(asked, NEW_BYTES.data(), NEW_BYTES.size(), &failure);

  EXPECT_EQ(written, c.written) << failure;
  if (c.written) {
    EXPECT_EQ(what_is_at(destination), "file: " + NEW_BYTES);
    struct stat info {};
    ASSERT_EQ(::stat(destination.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~current_umask()) << "the mode of a new file";
  } else {
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    EXPECT_EQ(what_is_at(destination), before) << "the refused name changed";
  }
  EXPECT_EQ(what_is_at(elsewhere / "victim"), "file: " + VICTIM_BYTES) << "written through a link";
  EXPECT_EQ(what_is_at(elsewhere / "nowhere"), "nothing") << "a dangling link's target was made";
  EXPECT_EQ(what_is_at(destination.string() + ".part"), part_before);
  EXPECT_EQ(temporaries_in(here), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Destinations, NewFileDestination, testing::ValuesIn(kDestinationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Placing a finished file ----------------------------------------------------

class NewFilePlacing : public testing::Test {
 protected:
  // A file with NEW_BYTES, finished and not placed, meant for "a".
  void finished(pc::NewFile& file) {
    ASSERT_TRUE(file.create((here_ / "a").string())) << file.failure();
    ASSERT_TRUE(file.write(NEW_BYTES.data(), NEW_BYTES.size())) << file.failure();
    ASSERT_TRUE(file.finish()) << file.failure();
  }
  fs::path here_ = make_temp_dir("here");
};

TEST_F(NewFilePlacing, KeepPassesOverATakenNameAndTheFileCanGoElsewhere) {
  ASSERT_TRUE(write_file((here_ / "taken").string(), OLD_BYTES));
  ASSERT_EQ(::symlink("nowhere", (here_ / "dangling").c_str()), 0);
  pc::NewFile file;
  finished(file);
  for (const char* taken : {"taken", "dangling"}) {
    EXPECT_FALSE(file.place((here_ / taken).string(), pc::Existing::Keep));
    EXPECT_EQ(file.failure_errno(), EEXIST) << file.failure();
  }
  EXPECT_EQ(what_is_at(here_ / "taken"), "file: " + OLD_BYTES);
  EXPECT_EQ(what_is_at(here_ / "dangling"), "link to nowhere");
  ASSERT_TRUE(file.place((here_ / "free").string(), pc::Existing::Keep)) << file.failure();
  EXPECT_EQ(what_is_at(here_ / "free"), "file: " + NEW_BYTES);
  EXPECT_EQ(temporaries_in(here_), std::vector<std::string>{});
}

TEST_F(NewFilePlacing, UnplaceFreesTheNameForAnother) {
  pc::NewFile file;
  finished(file);
  ASSERT_TRUE(file.place((here_ / "first").string(), pc::Existing::Keep)) << file.failure();
  ASSERT_TRUE(file.unplace()) << file.failure();
  EXPECT_EQ(what_is_at(here_ / "first"), "nothing");
  ASSERT_TRUE(file.place((here_ / "second").string(), pc::Existing::Keep)) << file.failure();
  EXPECT_EQ(what_is_at(here_ / "second"), "file: " + NEW_BYTES);
}

struct SetAsideCase {
  const char* name;
  Plant planted;  // the old entry
};

const SetAsideCase kSetAsideCases[] = {
    {"Nothing", Plant::Nothing},   {"RegularFile", Plant::OldFile},       {"HardLink", Plant::HardLink},
    {"Link", Plant::LinkToVictim}, {"DanglingLink", Plant::DanglingLink},
};

class NewFileSetAside : public testing::TestWithParam<SetAsideCase> {};

// A set of files moved in together: each old entry kept until the set is
// whole, then put back (unplace) or let go (discard).
TEST_P(NewFileSetAside, UnplaceRestoresTheOldEntryAndDiscardLetsItGo) {
  const fs::path here = make_temp_dir("here"), elsewhere = make_temp_dir("elsewhere");
  const fs::path destination = here / "a";
  std::string why;
  ASSERT_TRUE(plant(GetParam().planted, destination, elsewhere, &why)) << why;
  const std::string before = what_is_at(destination);

  for (const bool restore : {true, false}) {
    SCOPED_TRACE(restore ? "unplaced" : "discarded");
    {
      pc::NewFile file;
      ASSERT_TRUE(file.create(destination.string()) && file.write(NEW_BYTES.data(), NEW_BYTES.size()) && file.finish());
      ASSERT_TRUE(file.place({}, pc::Existing::SetAside)) << file.failure();
      EXPECT_EQ(what_is_at(destination), "file: " + NEW_BYTES);
      if (restore) {
        ASSERT_TRUE(file.unplace()) << file.failure();
        EXPECT_EQ(what_is_at(destination), before);
      } else {
        file.discard();
        EXPECT_EQ(what_is_at(destination), "file: " + NEW_BYTES);
      }
    }  // the file gone: what it kept goes with it
    EXPECT_EQ(temporaries_in(here), std::vector<std::string>{});
    EXPECT_EQ(what_is_at(elsewhere / "victim"), "file: " + VICTIM_BYTES);
    EXPECT_EQ(what_is_at(elsewhere / "nowhere"), "nothing");
  }
}

INSTANTIATE_TEST_SUITE_P(OldEntries, NewFileSetAside, testing::ValuesIn(kSetAsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Failures and writers at once -------------------------------------------------

// A write the system cuts short (here by a limit on file sizes, in a child
// process of its own): the failure says why, the old file stays, and the
// temporary goes.
TEST(NewFileFailure, AShortWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path here = make_temp_dir("here");
  const fs::path destination = here / "big.bin";
  ASSERT_TRUE(write_file(destination.string(), OLD_BYTES));
  const std::string reason_path = (here / "reason").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{4096, 4096};
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    const std::vector<char> bytes(1 << 16, 'x');
    std::string failure;
    const bool written = pc::write_whole_file(destination.string(), bytes.data(), bytes.size(), &failure);
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    write_file(reason_path, failure);
    ::_exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail";
  EXPECT_EQ(read_file(reason_path), std::string("cannot write: ") + std::strerror(EFBIG));
  EXPECT_EQ(what_is_at(destination), "file: " + OLD_BYTES);
  EXPECT_EQ(temporaries_in(here), std::vector<std::string>{});
}

// Writers to one name at once: each finishes whole, with no error, and the
// name ends up holding one of their files, whole.
TEST(NewFileWriters, AtOnceEachFinishesWholeAndOneWins) {
  constexpr int WRITERS = 4, ROUNDS = 25;
  constexpr size_t SIZE = 64 * 1024;
  const fs::path here = make_temp_dir("here");
  const std::string destination = (here / "shared.bin").string();
  std::vector<std::string> failures(WRITERS);
  std::vector<std::thread> writers;
  for (int k = 0; k < WRITERS; ++k) {
    writers.emplace_back([&, k]() {
      const std::vector<char> bytes(SIZE, static_cast<char>('a' + k));
      for (int round = 0; round < ROUNDS && failures[k].empty(); ++round) {
        pc::write_whole_file(destination, bytes.data(), bytes.size(), &failures[k]);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (int k = 0; k < WRITERS; ++k) EXPECT_EQ(failures[k], "") << "writer " << k;
  const std::string result = read_file(destination);
  ASSERT_EQ(result.size(), SIZE);
  EXPECT_EQ(result, std::string(SIZE, result[0])) << "a mixed file";
  EXPECT_EQ(temporaries_in(here), std::vector<std::string>{});
}

}  // namespace

// file_write_bench.cpp - what writing a file whole costs (pc::NewFile: an
// exclusive temporary, written, synced and renamed) beside writing it in
// place, for a data file's 64000 bytes and a snapshot PNG. The files go to a
// fresh folder under $TMPDIR (or /tmp); the sync makes the disk under it
// the figure that matters, so compare the rows of one run only.
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <dosgfx/host/indexed_png.h>
#include <dosgfx/platform/dosfile.h>

using namespace dosgfx;

namespace {

constexpr size_t PICTURE_BYTES = 64000;  // a 320x200 screen file

// A folder of this process's own, removed when it ends.
class Scratch {
 public:
  Scratch() {
    const char* base = std::getenv("TMPDIR");
    std::string name = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/file-write-bench-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

const Scratch& scratch() {
  static const Scratch folder;
  return folder;
}

std::vector<uint8_t> picture_bytes() {
  std::vector<uint8_t> bytes(PICTURE_BYTES);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 320);
  return bytes;
}

// The way the programs wrote before: fopen, fwrite, fclose over the name.
void BM_WriteInPlace(benchmark::State& state) {
  const std::vector<uint8_t> bytes = picture_bytes();
  const std::string path = scratch().file("in-place.tsc");
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      state.SkipWithError("cannot write");
    }
    if (file != nullptr) std::fclose(file);
  }
}
BENCHMARK(BM_WriteInPlace);

void BM_WriteWhole(benchmark::State& state) {
  const std::vector<uint8_t> bytes = picture_bytes();
  const std::string path = scratch().file("whole.tsc");
  for (auto _ : state) {
    if (!pc::write_whole_file(path, bytes.data(), bytes.size())) state.SkipWithError("cannot write");
  }
}
BENCHMARK(BM_WriteWhole);

// A snapshot: the PNG's compression beside the write.
void BM_SnapshotPng(benchmark::State& state) {
  const std::vector<uint8_t> indices = picture_bytes();
  std::array<uint8_t, 768> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i);
  const std::string path = scratch().file("snapshot.png");
  std::string error;
  for (auto _ : state) {
    if (!host::write_indexed_png(path, 320, 200, indices.data(), palette, &error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_SnapshotPng);

}  // namespace

BENCHMARK_MAIN();

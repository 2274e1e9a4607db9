// make-demo-data DIR - placeholder: makes the folder only.
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::filesystem::create_directories(argv[1]);
  return 0;
}

// guarded_main.h - a tool's main that ends with a message and status 1, not
// with abort(), when an allocation fails or another exception escapes.
#pragma once

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

namespace tools {

// Runs run(argc, argv); program names the tool in the message.
inline int guarded_main(const char* program, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: not enough memory\n", program);
  } catch (const std::runtime_error& failure) {  // a fault of the system, said in full
    std::fprintf(stderr, "%s: %s\n", program, failure.what());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: stopped by an internal error: %s\n", program, failure.what());
  }
  return 1;
}

}  // namespace tools

// lsan_defaults.cpp - LeakSanitizer's defaults for a program that opens the
// window host. Linked into each such program (not into a library, whose
// users choose their own): under LeakSanitizer (the sanitizer build of the
// tests), the D-Bus library, which SDL's X11 driver starts, keeps its global
// state until the process ends, by design (SDL does not shut it down, as
// others may share it).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

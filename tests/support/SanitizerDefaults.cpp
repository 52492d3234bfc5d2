// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every program of the sanitizer build, so that the options hold however the program is
// started (CTest, test discovery, a test running shoprank-cli, by hand). The names are the sanitizers' own
// hooks, reserved identifiers by design.

extern "C" const char *__asan_default_options() { // NOLINT(bugprone-reserved-identifier)
    return "detect_leaks=1:detect_stack_use_after_return=1";
}

extern "C" const char *__ubsan_default_options() { // NOLINT(bugprone-reserved-identifier)
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks of the libraries beneath us, kept for the life of the process; ours are never suppressed.
extern "C" const char *__lsan_default_suppressions() { // NOLINT(bugprone-reserved-identifier)
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           // setlocale() keeps the names of a locale loaded from LOCPATH for the life of the process.
           "leak:__argz_add_sep\n";
}

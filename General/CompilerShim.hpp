// Compiler annotations of the toolkit, each empty where the compiler lacks it, so the
// toolkit builds with any C++20 compiler the add-on ships with.
#pragma once

// Marks a printf-like function: argument `formatIndex` is the format, arguments from
// `firstArg` on are checked against it (1-based; a member function's `this` does not count
// when the function is static).
#if defined(__GNUC__) || defined(__clang__)
#define ZELVANA_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define ZELVANA_PRINTF_FORMAT(formatIndex, firstArg)
#endif

#pragma once

#include "utils/json_text.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

// A promise of the code under test that an input broke. Aborting hands the input to libFuzzer,
// which keeps it as a crash artifact.
#define FUZZ_CHECK(condition) ((condition) ? void() : korvane::fuzz::brokenPromise(#condition, __FILE__, __LINE__))

namespace korvane::fuzz {

[[noreturn]] inline void brokenPromise(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

// An exception escaped from code that promises none.
[[noreturn]] inline void unexpected(const char* where, const std::exception& error)
{
    std::fprintf(stderr, "%s threw: %s\n", where, error.what());
    std::abort();
}

inline std::string bytes(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input as text the way the client receives server text: UTF-8, invalid bytes replaced.
inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace korvane::fuzz

#pragma once

#include <sys/resource.h>

// Peak resident memory, in kilobytes, as the kernel counts it.
namespace PeakMemory {
// Of this process so far.
inline long ofThisProcess()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Of the largest child process that has ended.
inline long ofChildren()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Whether the figures are the program's own: under AddressSanitizer they also hold the sanitizer's
// shadow memory and its quarantine of freed blocks, so bounds on them are checked in the other builds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kFiguresAreTheProgramsOwn = false;
#else
inline constexpr bool kFiguresAreTheProgramsOwn = true;
#endif
} // namespace PeakMemory

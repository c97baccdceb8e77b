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
} // namespace PeakMemory

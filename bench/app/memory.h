// The process's memory as the benchmarks measure it, from /proc/self.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace tavrel::bench {

// A field of /proc/self/status in KiB: "VmRSS:" (now) or "VmHWM:" (the peak).
inline long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

// Starts a measurement of peak memory and returns the resident size: freed
// heap goes back to the system first, so a side that runs second does not
// profit from the leftovers of one that ran before, and the peak is reset
// to the present size.
inline long startPeakMeasurement() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS:");
}

// The growth of the peak since `start`, in KiB.
inline long peakGrowthKiB(long start) {
    return statusKiB("VmHWM:") - start;
}

} // namespace tavrel::bench

#pragma once

#include <map>
#include <string>

// What the kernel has counted for a running process, read from /proc: processor time and
// wake-ups of each thread, and memory.
struct ThreadUsage {
    std::string name;
    long long cpu_ticks = 0; // user and system time, in clock ticks
    long long switches = 0;  // voluntary and involuntary context switches
};

struct ProcessUsage {
    std::map<int, ThreadUsage> threads; // by thread id
    long long rss_kb = 0;
    long long peak_rss_kb = 0;

    // Empty when the process is gone.
    static ProcessUsage of(long long pid);
};

// Clock ticks per millisecond, for turning cpu_ticks into time.
double ticks_per_ms();

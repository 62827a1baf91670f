#pragma once
// What the timing benchmarks share: the calling thread's CPU time, and the
// median of a set of samples.
#include <algorithm>
#include <ctime>
#include <vector>

namespace tamburo::bench {

// CPU time of this thread in microseconds: other work on the machine does not count.
inline double thread_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

}  // namespace tamburo::bench

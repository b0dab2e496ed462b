#include "guard.h"

#include <cstdio>
#include <mutex>

namespace tavrel {

namespace {
std::mutex g_mutex;
FailureSink g_sink;
} // namespace

FailureSink setFailureSink(FailureSink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

void reportFailure(const char* operation, const char* reason) noexcept {
    try {
        std::string line = std::string("tavrel: ") + operation + ": " + reason;
        FailureSink sink;
        {
            std::lock_guard lock(g_mutex);
            sink = g_sink;
        }
        if (sink) {
            sink(line);
        } else {
            line += '\n';
            std::fputs(line.c_str(), stderr);
            std::fflush(stderr);
        }
    } catch (...) {
        std::fputs("tavrel: an event handler failed\n", stderr);
    }
}

} // namespace tavrel

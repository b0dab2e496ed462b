// An exception that escapes an event handler ends that event's work only:
// it is reported on stderr (never with a value the user typed; the errors
// raised in this program carry none) and the app keeps running.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tavrel {

void reportFailure(const char* operation, const char* reason) noexcept;

// Where failure reports go; stderr unless a test installs its own sink.
// Returns the previous sink.
using FailureSink = std::function<void(const std::string& line)>;
FailureSink setFailureSink(FailureSink sink);

template <class F> bool runGuarded(const char* operation, F&& work) noexcept {
    try {
        std::forward<F>(work)();
        return true;
    } catch (const std::exception& e) {
        reportFailure(operation, e.what());
    } catch (...) {
        reportFailure(operation, "unknown error");
    }
    return false;
}

} // namespace tavrel

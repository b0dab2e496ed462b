#include "app/nonce_source.h"

#include "crypto/aes.h"

#include <QRandomGenerator>

#include <chrono>
#include <thread>

namespace tavrel {

namespace {

// Bytes 0-3 of the format's nonce for the reading, as a little-endian number.
std::uint32_t secondOf(qint64 nowMillis) {
    const auto nonce = crypto::AES::nonceFor(nowMillis);
    return static_cast<std::uint32_t>(nonce[0]) | static_cast<std::uint32_t>(nonce[1]) << 8 |
           static_cast<std::uint32_t>(nonce[2]) << 16 | static_cast<std::uint32_t>(nonce[3]) << 24;
}

// Milliseconds from the reading to the start of the format's next second.
// The format keeps the low 32 bits of the reading, so its seconds are those
// of that 32-bit number (rounded down, also when it is negative).
qint64 untilNextSecond(qint64 nowMillis) {
    const auto t = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowMillis)));
    std::int32_t intoSecond = t % 1000;
    if (intoSecond < 0) intoSecond += 1000;
    return 1000 - intoSecond;
}

} // namespace

NonceSource::NonceSource() : NonceSource(QRandomGenerator::system()->generate()) {}

NonceSource::NonceSource(std::uint32_t start) {
    state_.next = start;
}

NonceSource::NonceSource(const State& state) : state_(state) {}

Nonce NonceSource::next(qint64 nowMillis) {
    std::lock_guard lock(mutex_);
    std::uint32_t second = secondOf(nowMillis);
    // Every value of this second has been given: only the next second has
    // any left. Waiting under the lock holds the other callers too, who
    // would find none either. (That needs a text every 0.23 ns, far faster
    // than any encryption, so it is never met in practice.)
    while (state_.spentSecond == second) {
        const qint64 wait = untilNextSecond(nowMillis);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        nowMillis += wait;
        second = secondOf(nowMillis);
    }
    if (state_.second != second) {
        state_.second = second;
        state_.firstOfSecond = state_.next;
    }
    const std::uint32_t value = state_.next++;
    if (state_.next == state_.firstOfSecond) {
        state_.spentSecond = second;
        state_.second.reset();
    }
    return {static_cast<std::uint8_t>(second),       static_cast<std::uint8_t>(second >> 8),
            static_cast<std::uint8_t>(second >> 16), static_cast<std::uint8_t>(second >> 24),
            static_cast<std::uint8_t>(value),        static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16),  static_cast<std::uint8_t>(value >> 24)};
}

NonceSource& NonceSource::process() {
    static NonceSource source;
    return source;
}

} // namespace tavrel

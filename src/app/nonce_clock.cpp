#include "app/nonce_clock.h"

#include "crypto/aes.h"

#include <bitset>
#include <cstring>
#include <mutex>

namespace tavrel {

namespace {

struct State {
    std::mutex mutex;
    bool started = false;
    qint64 last = 0;
    std::uint32_t second = 0; // bytes 0-3 of the nonces handed out lately
    std::bitset<256> usedLow; // their byte 4, within that second
};

State& state() {
    static State s;
    return s;
}

} // namespace

qint64 nonceMillis(qint64 nowMillis) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    qint64 candidate = s.started && nowMillis <= s.last ? s.last + 1 : nowMillis;
    // Readings only grow, so a second whose nonces have been handed out is
    // never met again (short of the format's 2^32 ms wrap).
    for (;;) {
        const auto nonce = crypto::AES::nonceFor(candidate);
        std::uint32_t second = 0;
        std::memcpy(&second, nonce.data(), sizeof second);
        if (!s.started || second != s.second) {
            s.started = true;
            s.second = second;
            s.usedLow.reset();
        }
        if (!s.usedLow.test(nonce[4])) {
            s.usedLow.set(nonce[4]);
            break;
        }
        ++candidate;
    }
    s.last = candidate;
    return candidate;
}

} // namespace tavrel

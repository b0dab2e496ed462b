// The nonce of every text the app and tavrel-cli encrypt.
//
// Bytes 0-3 are the seconds of the clock reading exactly as the stored
// format writes them (AES::nonceFor). Bytes 4-7 are a 32-bit count, least
// significant byte first, that starts at a random value in each process and
// goes up by one for every text, whatever the clock does. So a process never
// hands out one nonce twice, and two processes (the app and an import of
// tavrel-cli, or two imports one after the other) meet only when their
// counts overlap within one second: about (n1 + n2) / 2^32 for a second in
// which they encrypt n1 and n2 texts. Decryption never reads the nonce, so
// texts of every earlier scheme still decrypt. See docs/cipher.md.
#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace tavrel {

using Nonce = std::array<std::uint8_t, 8>;

class NonceSource {
public:
    // Where a source stands. `next` is the count that bytes 4-7 get next.
    // While `second` is set, the source is handing out the values of that
    // second (bytes 0-3 as a little-endian number), the first of which was
    // `firstOfSecond`. `spentSecond` is a second in which all 2^32 values
    // have been handed out.
    struct State {
        std::uint32_t next = 0;
        std::optional<std::uint32_t> second;
        std::uint32_t firstOfSecond = 0;
        std::optional<std::uint32_t> spentSecond;
    };

    // Counts from a value drawn from the system's secure random source.
    NonceSource();
    // Counts from `start`, or goes on from `state`: for tests.
    explicit NonceSource(std::uint32_t start);
    explicit NonceSource(const State& state);

    NonceSource(const NonceSource&) = delete;
    NonceSource& operator=(const NonceSource&) = delete;

    // The nonce for a text encrypted at the clock reading `nowMillis`
    // (milliseconds since 1970). Thread-safe: every call takes its own value.
    // Should a second ever have had all 2^32 values, a call whose reading
    // falls in it waits for the rest of that second and takes the reading
    // moved on by the wait, so no nonce is given twice and none is ahead of
    // the clock.
    Nonce next(qint64 nowMillis);

    // The source every encryption of this process takes its nonce from.
    static NonceSource& process();

private:
    std::mutex mutex_;
    State state_;
};

} // namespace tavrel

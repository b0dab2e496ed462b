// Turns fuzzer bytes into the 16-bit texts that the cipher takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavrel::fuzz {

// Reads bytes off the front of the fuzzer's input.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }
    std::uint8_t byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    // `count` units (or fewer, at the end): one byte each, or with `wide` two
    // bytes each so that every 16-bit value can occur.
    std::u16string units(std::size_t count, bool wide) {
        std::u16string out;
        while (out.size() < count && size_ > 0) {
            unsigned u = byte();
            if (wide) u = (u << 8) | byte();
            out.push_back(static_cast<char16_t>(u));
        }
        return out;
    }
    std::u16string rest(bool wide) { return units(size_, wide); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A property that does not hold is a finding: stop with a message.
inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

} // namespace tavrel::fuzz

// Encryption and decryption of field texts under a vault key in the 256-bit
// mode, each beside OpenSSL's AES-256-CTR with its Base64 doing the same
// work on the same bytes:
//   encrypt: counter mode over the text, Base64 of nonce || ciphertext
//   decrypt: Base64 decoding, counter mode over what follows the nonce
//   ctr: counter mode alone over 1 MiB, key cached (our KeyStream; OpenSSL's
//        EVP AES-256-CTR with the counter block set), no Base64 on either side
// Both sides use a fixed clock reading, so neither pays for the clock. The
// "cold" pair also derives the working key from the pass phrase each time
// (our cache is emptied first; OpenSSL derives the key and sets up the one
// context it encrypts with).
// Every benchmark runs 5 times, interleaved at random, unless the command
// line says otherwise; the closing table gives the median nanoseconds per
// operation of each side and their ratio. Pin it to one core for figures
// (taskset -c N).
#include "crypto/aes.h"
#include "support/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tavrel::crypto::AES;
using tavrel::crypto::Bytes;

constexpr std::int64_t kClock = 1700000000123;
const std::u16string kPassPhrase = u"0123456789ABCDEF0123456789";

std::string printableText(std::size_t size) {
    std::mt19937 rng(static_cast<unsigned>(size));
    std::string s(size, ' ');
    for (auto& c : s)
        c = static_cast<char>(' ' + rng() % 95);
    return s;
}

std::u16string widen(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// ---- OpenSSL doing the same work -------------------------------------------

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// The working key for a pass phrase, by the same derivation as ours: the
// zero-padded 32-byte pass-phrase block encrypts its own first 16 bytes, and
// the result is used twice.
std::array<unsigned char, 32> deriveWithOpenSsl(const std::string& passPhrase) {
    std::array<unsigned char, 32> pw{};
    std::memcpy(pw.data(), passPhrase.data(), std::min<std::size_t>(32, passPhrase.size()));
    Ctx ecb(EVP_CIPHER_CTX_new());
    std::array<unsigned char, 32> key{};
    int len = 0;
    EVP_EncryptInit_ex(ecb.get(), EVP_aes_256_ecb(), nullptr, pw.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ecb.get(), 0);
    EVP_EncryptUpdate(ecb.get(), key.data(), &len, pw.data(), 16);
    std::memcpy(key.data() + 16, key.data(), 16);
    return key;
}

class OpenSslCipher {
public:
    // The decrypting context only when asked for, so that a caller that only
    // encrypts pays for no more than it uses.
    explicit OpenSslCipher(const std::array<unsigned char, 32>& key, bool decrypts = true)
        : enc_(EVP_CIPHER_CTX_new()), dec_(decrypts ? EVP_CIPHER_CTX_new() : nullptr) {
        EVP_EncryptInit_ex(enc_.get(), EVP_aes_256_ctr(), nullptr, key.data(), nullptr);
        if (dec_) EVP_DecryptInit_ex(dec_.get(), EVP_aes_256_ctr(), nullptr, key.data(), nullptr);
    }

    // Counter mode alone, in place.
    void applyCtr(unsigned char* data, std::size_t size, const std::array<std::uint8_t, 8>& nonce) {
        EVP_EncryptInit_ex(enc_.get(), nullptr, nullptr, nullptr, counter(nonce.data()).data());
        int len = 0;
        EVP_EncryptUpdate(enc_.get(), data, &len, data, static_cast<int>(size));
    }

    std::string encrypt(const std::string& text, const std::array<std::uint8_t, 8>& nonce) {
        std::vector<unsigned char> raw(8 + text.size());
        std::memcpy(raw.data(), nonce.data(), 8);
        EVP_EncryptInit_ex(enc_.get(), nullptr, nullptr, nullptr, counter(nonce.data()).data());
        int len = 0;
        EVP_EncryptUpdate(enc_.get(), raw.data() + 8, &len,
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
        std::string out((raw.size() + 2) / 3 * 4 + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), raw.data(),
                                      static_cast<int>(raw.size()));
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

    std::string decrypt(const std::string& encrypted) {
        std::vector<unsigned char> raw(encrypted.size() / 4 * 3);
        int n =
            EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(encrypted.data()),
                            static_cast<int>(encrypted.size()));
        // EVP_DecodeBlock counts the bytes that padding stands for.
        for (std::size_t i = encrypted.size(); i > 0 && encrypted[i - 1] == '='; --i)
            --n;
        if (n <= 8) return {};
        std::string text(static_cast<std::size_t>(n - 8), '\0');
        EVP_DecryptInit_ex(dec_.get(), nullptr, nullptr, nullptr, counter(raw.data()).data());
        int len = 0;
        EVP_DecryptUpdate(dec_.get(), reinterpret_cast<unsigned char*>(text.data()), &len,
                          raw.data() + 8, n - 8);
        return text;
    }

private:
    static std::array<unsigned char, 16> counter(const unsigned char* nonce) {
        std::array<unsigned char, 16> iv{};
        std::memcpy(iv.data(), nonce, 8);
        return iv;
    }

    Ctx enc_, dec_;
};

// ---- Benchmarks ---------------------------------------------------------------

struct Sizes {
    const char* label;
    std::size_t bytes;
};
constexpr Sizes kSizes[] = {{"16B", 16}, {"64B", 64}, {"1MiB", 1 << 20}};
constexpr std::size_t kCtrSize = 1 << 20;

void registerAll() {
    const std::string passAscii(kPassPhrase.begin(), kPassPhrase.end());
    const auto nonce = AES::nonceFor(kClock);
    for (const Sizes& size : kSizes) {
        const std::string text = printableText(size.bytes);
        const std::u16string text16 = widen(text);
        const std::u16string encrypted16 = AES::encrypt(text16, kPassPhrase, 256, kClock);
        const std::string encrypted(encrypted16.begin(), encrypted16.end());
        const auto bytes = static_cast<std::int64_t>(size.bytes);
        const std::string suffix = std::string("/") + size.label;

        benchmark::RegisterBenchmark(
            ("encrypt" + suffix + "/tavrel").c_str(), [=](benchmark::State& state) {
                for (auto _ : state) {
                    auto out = AES::encrypt(text16, kPassPhrase, 256, kClock);
                    benchmark::DoNotOptimize(out.data());
                }
                state.SetBytesProcessed(state.iterations() * bytes);
            });
        benchmark::RegisterBenchmark(("encrypt" + suffix + "/openssl").c_str(),
                                     [=](benchmark::State& state) {
                                         OpenSslCipher cipher(deriveWithOpenSsl(passAscii));
                                         for (auto _ : state) {
                                             auto out = cipher.encrypt(text, nonce);
                                             benchmark::DoNotOptimize(out.data());
                                         }
                                         state.SetBytesProcessed(state.iterations() * bytes);
                                     });
        benchmark::RegisterBenchmark(("decrypt" + suffix + "/tavrel").c_str(),
                                     [=](benchmark::State& state) {
                                         for (auto _ : state) {
                                             auto out = AES::decrypt(encrypted16, kPassPhrase, 256);
                                             benchmark::DoNotOptimize(out.data());
                                         }
                                         state.SetBytesProcessed(state.iterations() * bytes);
                                     });
        benchmark::RegisterBenchmark(("decrypt" + suffix + "/openssl").c_str(),
                                     [=](benchmark::State& state) {
                                         OpenSslCipher cipher(deriveWithOpenSsl(passAscii));
                                         for (auto _ : state) {
                                             auto out = cipher.decrypt(encrypted);
                                             benchmark::DoNotOptimize(out.data());
                                         }
                                         state.SetBytesProcessed(state.iterations() * bytes);
                                     });
    }

    const auto ctrBytes = static_cast<std::int64_t>(kCtrSize);
    benchmark::RegisterBenchmark("ctr/1MiB/tavrel", [=](benchmark::State& state) {
        std::vector<std::uint8_t> data(kCtrSize, 0x5a);
        for (auto _ : state) {
            const tavrel::crypto::KeyStream stream(kPassPhrase, 256, nonce);
            stream.apply(data.data(), data.size(), 0);
            benchmark::DoNotOptimize(data.data());
        }
        state.SetBytesProcessed(state.iterations() * ctrBytes);
    });
    benchmark::RegisterBenchmark("ctr/1MiB/openssl", [=](benchmark::State& state) {
        OpenSslCipher cipher(deriveWithOpenSsl(passAscii), false);
        std::vector<unsigned char> data(kCtrSize, 0x5a);
        for (auto _ : state) {
            cipher.applyCtr(data.data(), data.size(), nonce);
            benchmark::DoNotOptimize(data.data());
        }
        state.SetBytesProcessed(state.iterations() * ctrBytes);
    });

    const std::string text = printableText(16);
    const std::u16string text16 = widen(text);
    benchmark::RegisterBenchmark("encrypt-cold-key/16B/tavrel", [=](benchmark::State& state) {
        for (auto _ : state) {
            AES::clearKeyCache();
            auto out = AES::encrypt(text16, kPassPhrase, 256, kClock);
            benchmark::DoNotOptimize(out.data());
        }
    });
    benchmark::RegisterBenchmark("encrypt-cold-key/16B/openssl", [=](benchmark::State& state) {
        for (auto _ : state) {
            OpenSslCipher cipher(deriveWithOpenSsl(passAscii), false);
            auto out = cipher.encrypt(text, nonce);
            benchmark::DoNotOptimize(out.data());
        }
    });
}

// Both sides must produce the same bytes, or the comparison means nothing.
bool sameOutputs() {
    const std::string passAscii(kPassPhrase.begin(), kPassPhrase.end());
    OpenSslCipher cipher(deriveWithOpenSsl(passAscii));
    for (const Sizes& size : kSizes) {
        const std::string text = printableText(size.bytes);
        const std::u16string ours = AES::encrypt(widen(text), kPassPhrase, 256, kClock);
        const std::string theirs = cipher.encrypt(text, AES::nonceFor(kClock));
        if (std::string(ours.begin(), ours.end()) != theirs || cipher.decrypt(theirs) != text) {
            std::fprintf(stderr, "OpenSSL and the field cipher disagree at %s\n", size.label);
            return false;
        }
    }
    std::vector<std::uint8_t> ours(kCtrSize, 0x5a), theirs(kCtrSize, 0x5a);
    tavrel::crypto::KeyStream(kPassPhrase, 256, AES::nonceFor(kClock))
        .apply(ours.data(), kCtrSize, 0);
    cipher.applyCtr(theirs.data(), kCtrSize, AES::nonceFor(kClock));
    if (ours != theirs) {
        std::fprintf(stderr, "OpenSSL and the field cipher disagree in counter mode\n");
        return false;
    }
    return true;
}

// The 64-byte rows measured in alternating rounds: each round times a few
// thousand operations of one side and then of the other (which goes first
// alternates), so that both sides of a round's ratio meet the same machine.
// A batch is the median of its rounds' ratios; five batches give the figure
// (their median) and its spread (their highest minus their lowest, over the
// median).
template <class Ours, class Theirs>
void alternateRounds(const char* name, Ours ours, Theirs theirs, int rounds) {
    constexpr int kOps = 2000;
    using Clock = std::chrono::steady_clock;
    const auto time = [](auto& work) {
        const auto start = Clock::now();
        for (int i = 0; i < kOps; ++i)
            work();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kOps;
    };
    std::vector<double> batches, oursNs, theirsNs;
    for (int batch = 0; batch < 5; ++batch) {
        std::vector<double> ratios, a, b;
        for (int round = 0; round < rounds; ++round) {
            double x = 0;
            double y = 0;
            if (round % 2 == 0) {
                x = time(ours);
                y = time(theirs);
            } else {
                y = time(theirs);
                x = time(ours);
            }
            ratios.push_back(x / y);
            a.push_back(x);
            b.push_back(y);
        }
        batches.push_back(tavrel::bench::RatioReporter::median(ratios));
        oursNs.push_back(tavrel::bench::RatioReporter::median(a));
        theirsNs.push_back(tavrel::bench::RatioReporter::median(b));
    }
    const auto [lo, hi] = std::minmax_element(batches.begin(), batches.end());
    const double m = tavrel::bench::RatioReporter::median(batches);
    std::printf("%-12s %10.1f %10.1f %7.3fx %6.1f%%  (batches %.3f-%.3fx)\n", name,
                tavrel::bench::RatioReporter::median(oursNs),
                tavrel::bench::RatioReporter::median(theirsNs), m, 100 * (*hi - *lo) / m, *lo, *hi);
}

void alternatingRows(int rounds) {
    const std::string passAscii(kPassPhrase.begin(), kPassPhrase.end());
    const auto nonce = AES::nonceFor(kClock);
    const std::string text = printableText(64);
    const std::u16string text16 = widen(text);
    const std::u16string encrypted16 = AES::encrypt(text16, kPassPhrase, 256, kClock);
    const std::string encrypted(encrypted16.begin(), encrypted16.end());
    OpenSslCipher cipher(deriveWithOpenSsl(passAscii));
    std::printf("\n64-byte fields in alternating rounds of 2000 operations, %d rounds a batch, "
                "5 batches\n%-12s %10s %10s %8s %7s\n",
                rounds, "operation", "tavrel ns", "openssl ns", "ratio", "spread");
    alternateRounds(
        "encrypt/64B",
        [&] {
            auto out = AES::encrypt(text16, kPassPhrase, 256, kClock);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            auto out = cipher.encrypt(text, nonce);
            benchmark::DoNotOptimize(out.data());
        },
        rounds);
    alternateRounds(
        "decrypt/64B",
        [&] {
            auto out = AES::decrypt(encrypted16, kPassPhrase, 256);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            auto out = cipher.decrypt(encrypted);
            benchmark::DoNotOptimize(out.data());
        },
        rounds);
}

} // namespace

// --rounds=N sets the rounds a batch of the alternating 64-byte rows (201
// unless given; the smoke run's short minimum time makes it 11).
int main(int argc, char** argv) {
    if (!sameOutputs()) return 1;
    int rounds = 201;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            if (std::strcmp(argv[i], "--benchmark_min_time=0.01") == 0) rounds = 11;
            args.push_back(argv[i]);
        }
    }
    registerAll();
    return tavrel::bench::runWithRatios(static_cast<int>(args.size()), args.data(), "tavrel",
                                        "openssl", "ns", {}, {},
                                        [rounds](const auto&) { alternatingRows(rounds); });
}

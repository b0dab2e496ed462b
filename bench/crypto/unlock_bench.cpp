// Unlocking the sealed vault key with the login code, as every start of the
// app and every command of tavrel-cli does, beside libsodium doing the same
// work by hand, in the same run, interleaved:
//   ours:   openVaultKey on the parsed key file (Argon2id over the code with
//           the seal's cost and salt, then XChaCha20-Poly1305 opening the
//           sealed digits into locked memory)
//   sodium: crypto_pwhash with the same code, salt and cost, then
//           crypto_aead_xchacha20poly1305_ietf_decrypt of the same sealed
//           bytes with the same associated data, rebuilt here from the file
//           format
// at two costs: the default (64 MiB, 3 passes) and what sealVaultKey's
// tuning chooses on this machine. Each side's peak resident growth over one
// unlock is the counter peak_MiB (the heap trimmed and the peak reset before
// each). One unlock is one guess for someone holding a copy of the files,
// so the figures are the attacker's cost per guess on one core too;
// guesses/... runs libsodium's unlock on every hardware thread at once: the
// whole machine guessing, its rate as items_per_second. The closing lines set the medians beside
// KeePassXC's documented default decryption time of about 1 s: a constant taken from its
// documentation, not measured here.
//
// Every benchmark runs 5 times, interleaved at random, unless the command
// line says otherwise.
#include "app/key_seal.h"
#include "app/memory.h"
#include "app/secret_memory.h"
#include "support/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace tavrel;

const QString kCode = QStringLiteral("orchard 4711");
const std::string kCodeBytes = "orchard 4711"; // its UTF-8, the same bytes
const QString kDigits = QStringLiteral("0123456789ABCDEF0123456789");
// KeePassXC's database wizard sets its key derivation so that opening the
// database takes about this long on the machine that creates it (its
// documented default "decryption time"). Stated, not measured.
constexpr double kKeePassXcDocumentedMs = 1000.0;

SealedKey g_default;
SealedKey g_tuned;
qint64 g_tunedSealMillis = 0;

std::string g_guessRuns[2]; // the names of the guesses/... runs, default and tuned
std::mutex g_peakLock;
std::map<std::string, long> g_peakKiB; // the largest growth seen, per benchmark

// The associated data of a seal, from the file format: the file's first
// line, a newline, and the seal line's first five fields.
std::string associatedData(const Seal& seal) {
    char salt[sodium_base64_ENCODED_LEN(16, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(salt, sizeof salt, seal.salt.data(), seal.salt.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return std::string(kSealedKeyTag) + "\nseal argon2id13 " +
           std::to_string(seal.params.memoryBytes) + ' ' + std::to_string(seal.params.passes) +
           ' ' + salt;
}

// libsodium's own unlock: the 26 digits into `out`, or false.
bool sodiumUnlock(const Seal& seal, unsigned char* out) {
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    if (crypto_pwhash(key, sizeof key, kCodeBytes.data(), kCodeBytes.size(), seal.salt.data(),
                      seal.params.passes, static_cast<std::size_t>(seal.params.memoryBytes),
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return false;
    }
    const std::string ad = associatedData(seal);
    unsigned long long length = 0;
    const int opened = crypto_aead_xchacha20poly1305_ietf_decrypt(
        out, &length, nullptr, seal.sealed.data(), seal.sealed.size(),
        reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), seal.nonce.data(), key);
    sodium_memzero(key, sizeof key);
    return opened == 0 && length == VaultKey::kLength;
}

void notePeak(const std::string& name, long kib) {
    const std::lock_guard<std::mutex> lock(g_peakLock);
    long& peak = g_peakKiB[name];
    peak = std::max(peak, kib);
}

void unlockOurs(benchmark::State& state, const SealedKey* sealed, const std::string& name) {
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long start = bench::startPeakMeasurement();
        state.ResumeTiming();
        std::optional<OpenedKey> opened = openVaultKey(*sealed, kCode);
        state.PauseTiming();
        peak = std::max(peak, bench::peakGrowthKiB(start));
        if (!opened) state.SkipWithError("the seal did not open");
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    notePeak(name, peak);
}

void unlockSodium(benchmark::State& state, const SealedKey* sealed, const std::string& name) {
    long peak = 0;
    unsigned char digits[VaultKey::kLength];
    for (auto _ : state) {
        state.PauseTiming();
        const long start = bench::startPeakMeasurement();
        state.ResumeTiming();
        const bool opened = sodiumUnlock(sealed->seals.front(), digits);
        state.PauseTiming();
        peak = std::max(peak, bench::peakGrowthKiB(start));
        if (!opened) state.SkipWithError("libsodium did not open the seal");
        state.ResumeTiming();
    }
    sodium_memzero(digits, sizeof digits);
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    notePeak(name, peak);
}

// Every hardware thread deriving at once: guesses per second of the whole
// machine (items_per_second).
void guessOnEveryThread(benchmark::State& state, const SealedKey* sealed) {
    unsigned char digits[VaultKey::kLength];
    for (auto _ : state) {
        if (!sodiumUnlock(sealed->seals.front(), digits)) {
            state.SkipWithError("libsodium did not open the seal");
        }
    }
    state.SetItemsProcessed(state.iterations());
}

std::string describe(const KdfParams& p) {
    return std::to_string(p.memoryBytes >> 20) + " MiB, " + std::to_string(p.passes) + " passes";
}

// Both sides must open the seals to the same digits, or the comparison
// means nothing.
bool sameKeys() {
    for (const SealedKey* sealed : {&g_default, &g_tuned}) {
        const std::optional<OpenedKey> ours = openVaultKey(*sealed, kCode);
        unsigned char theirs[VaultKey::kLength];
        if (!ours || !sodiumUnlock(sealed->seals.front(), theirs)) {
            std::fprintf(stderr, "unlock_bench: a seal did not open\n");
            return false;
        }
        const std::u16string_view units = ours->key.units();
        const bool same = std::equal(units.begin(), units.end(), theirs,
                                     [](char16_t u, unsigned char b) { return u == b; });
        sodium_memzero(theirs, sizeof theirs);
        if (!same) {
            std::fprintf(stderr, "unlock_bench: libsodium and openVaultKey disagree\n");
            return false;
        }
    }
    return true;
}

void printBeside(const bench::RatioReporter& reporter) {
    std::printf("\nthe unlock beside KeePassXC's documented default decryption time "
                "(about %.0f ms; documented, not measured)\n",
                kKeePassXcDocumentedMs);
    std::printf("%-34s %12s %12s %12s\n", "unlock", "median ms", "vs 1 s", "peak MiB");
    for (const char* cost : {"default", "tuned"}) {
        const std::string name = std::string("unlock/") + cost + "/tavrel";
        const double ms = reporter.medianNanos(name) * 1e-6;
        std::printf("%-34s %12.1f %11.2fx %12.1f\n",
                    (std::string(cost) + " (" +
                     describe((cost[0] == 'd' ? g_default : g_tuned).seals.front().params) + ")")
                        .c_str(),
                    ms, ms / kKeePassXcDocumentedMs, static_cast<double>(g_peakKiB[name]) / 1024.0);
    }
    std::printf("libsodium's peak: default %.1f MiB, tuned %.1f MiB\n",
                static_cast<double>(g_peakKiB["unlock/default/sodium"]) / 1024.0,
                static_cast<double>(g_peakKiB["unlock/tuned/sodium"]) / 1024.0);
    std::printf("tuning chose %s here; its own derivation took %lld ms\n",
                describe(g_tuned.seals.front().params).c_str(),
                static_cast<long long>(g_tunedSealMillis));
    for (int i = 0; i < 2; ++i) {
        const double ms = reporter.medianNanos(g_guessRuns[i]) * 1e-6;
        if (ms > 0) {
            std::printf("every hardware thread guessing, %s: one guess per %.1f ms of wall time "
                        "(%.1f guesses/s)\n",
                        i == 0 ? "default" : "tuned", ms, 1000.0 / ms);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    ensureSodium();
    const VaultKey key = VaultKey::fromDigits(kDigits);
    g_default.seals = {sealVaultKey(key, kCode, SealPolicy{kDefaultKdf, false})};
    g_tuned.seals = {sealVaultKey(key, kCode, SealPolicy{}, &g_tunedSealMillis)};
    if (!sameKeys()) return 1;

    for (const auto& [cost, sealed] :
         {std::pair{"default", &g_default}, std::pair{"tuned", &g_tuned}}) {
        const std::string base = std::string("unlock/") + cost;
        // The closing table reads the wall time of every run; UseRealTime
        // would rename the runs it pairs.
        benchmark::RegisterBenchmark((base + "/tavrel").c_str(), unlockOurs, sealed,
                                     base + "/tavrel")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((base + "/sodium").c_str(), unlockSodium, sealed,
                                     base + "/sodium")
            ->Unit(benchmark::kMillisecond);
    }
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < 2; ++i) {
        const std::string name =
            std::string("guesses/") + (i == 0 ? "default" : "tuned") + "/every_thread";
        g_guessRuns[i] = name + "/real_time/threads:" + std::to_string(threads);
        // Wall time, so that items_per_second is the whole machine's rate.
        benchmark::RegisterBenchmark(name.c_str(), guessOnEveryThread,
                                     i == 0 ? &g_default : &g_tuned)
            ->Threads(threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return bench::runWithRatios(argc, argv, "tavrel", "sodium", "ms", {}, {}, printBeside);
}

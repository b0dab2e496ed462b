#include "app/key_seal.h"

#include "crypto/aes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrel {

namespace {

static_assert(crypto_pwhash_SALTBYTES == 16);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == 24);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == 16);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

constexpr std::size_t kKeyBytes = VaultKey::kLength; // the digits, one byte each
constexpr char kAlgorithm[] = "argon2id13";

// The code as bytes: each UTF-16 unit on its own, as the field cipher
// converts texts, so that every code (lone surrogates included) has bytes
// of its own. The buffer keeps at least one byte, since libsodium wants a
// real pointer; `size` is the code's own length.
struct CodeBytes {
    SecretBuffer buffer;
    std::size_t size = 0;
};

CodeBytes codeBytes(QStringView code) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(code.utf16()),
                                    static_cast<std::size_t>(code.size()));
    crypto::Bytes bytes = crypto::Utf8::encode(units);
    CodeBytes out{SecretBuffer(std::max<std::size_t>(bytes.size(), 1)), bytes.size()};
    if (!bytes.empty()) {
        std::memcpy(out.buffer.data(), bytes.data(), bytes.size());
        wipeBytes(bytes.data(), bytes.size());
    }
    return out;
}

template <std::size_t N> QByteArray base64(const std::array<std::uint8_t, N>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(N))
        .toBase64();
}

// The first five fields of a seal's line: the algorithm, the cost and the
// salt. With the file's tag before them they are the seal's associated data.
QByteArray sealHead(const Seal& seal) {
    return QByteArray("seal ") + kAlgorithm + ' ' +
           QByteArray::number(static_cast<qulonglong>(seal.params.memoryBytes)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(seal.params.passes)) + ' ' +
           base64(seal.salt);
}

QByteArray associatedData(const Seal& seal) {
    return QByteArray(kSealedKeyTag) + '\n' + sealHead(seal);
}

// Argon2id over the code into a 32-byte key in locked memory.
SecretBuffer derive(QStringView code, const std::array<std::uint8_t, 16>& salt,
                    const KdfParams& params) {
    ensureSodium();
    const CodeBytes bytes = codeBytes(code);
    SecretBuffer key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    if (crypto_pwhash(key.data(), key.size(), reinterpret_cast<const char*>(bytes.buffer.data()),
                      static_cast<unsigned long long>(bytes.size), salt.data(), params.passes,
                      static_cast<std::size_t>(params.memoryBytes),
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw SealError("the login code's key could not be derived: not enough memory");
    }
    return key;
}

bool within(const KdfParams& p) {
    return p.memoryBytes >= kMinimumKdf.memoryBytes && p.memoryBytes <= kMaximumKdf.memoryBytes &&
           p.passes >= kMinimumKdf.passes && p.passes <= kMaximumKdf.passes;
}

template <std::size_t N> bool decodeInto(const QByteArray& text, std::array<std::uint8_t, N>& out) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != static_cast<qsizetype>(N) ||
        decoded.decoded.toBase64() != text) {
        return false;
    }
    std::memcpy(out.data(), decoded.decoded.constData(), N);
    return true;
}

bool parseNumber(const QByteArray& text, std::uint64_t& out) {
    if (text.isEmpty() || text.size() > 20 || (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    bool ok = false;
    out = text.toULongLong(&ok);
    return ok;
}

} // namespace

Seal sealVaultKey(const VaultKey& key, QStringView code, const SealPolicy& policy,
                  qint64* millisTaken) {
    if (!key.isSet()) {
        throw std::invalid_argument("no vault key to seal");
    }
    ensureSodium();
    Seal seal;
    seal.params = policy.params;
    randombytes_buf(seal.salt.data(), seal.salt.size());

    QElapsedTimer timer;
    timer.start();
    SecretBuffer derived = derive(code, seal.salt, seal.params);
    qint64 taken = timer.elapsed();
    // The time grows with the passes, but not in proportion (setting up the
    // memory costs the same for any number of passes), so scaling once can
    // fall short: scale again from each new measurement, a few times at most.
    for (int round = 0; policy.tune && taken < policy.minMillis &&
                        seal.params.passes < kMaximumKdf.passes && round < 4;
         ++round) {
        const double scale = static_cast<double>(policy.targetMillis) /
                             static_cast<double>(std::max<qint64>(taken, 1));
        const auto passes =
            static_cast<std::uint64_t>(std::ceil(static_cast<double>(seal.params.passes) * scale));
        seal.params.passes = std::clamp(passes, seal.params.passes + 1, kMaximumKdf.passes);
        randombytes_buf(seal.salt.data(), seal.salt.size());
        timer.restart();
        derived = derive(code, seal.salt, seal.params);
        taken = timer.elapsed();
    }
    if (millisTaken) *millisTaken = taken;

    randombytes_buf(seal.nonce.data(), seal.nonce.size());
    SecretBuffer plain(kKeyBytes);
    const std::u16string_view units = key.units();
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        plain.data()[i] = static_cast<std::uint8_t>(units[i]);
    }
    const QByteArray ad = associatedData(seal);
    unsigned long long sealedLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        seal.sealed.data(), &sealedLength, plain.data(), plain.size(),
        reinterpret_cast<const unsigned char*>(ad.constData()),
        static_cast<unsigned long long>(ad.size()), nullptr, seal.nonce.data(), derived.data());
    return seal;
}

std::optional<OpenedKey> openVaultKey(const SealedKey& sealed, QStringView code) {
    for (std::size_t i = 0; i < sealed.seals.size(); ++i) {
        const Seal& seal = sealed.seals[i];
        if (!within(seal.params)) {
            continue;
        }
        const SecretBuffer derived = derive(code, seal.salt, seal.params);
        SecretBuffer plain(kKeyBytes);
        const QByteArray ad = associatedData(seal);
        unsigned long long plainLength = 0;
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                plain.data(), &plainLength, nullptr, seal.sealed.data(), seal.sealed.size(),
                reinterpret_cast<const unsigned char*>(ad.constData()),
                static_cast<unsigned long long>(ad.size()), seal.nonce.data(),
                derived.data()) != 0 ||
            plainLength != kKeyBytes) {
            continue;
        }
        // The digits go straight from locked memory to locked memory.
        std::array<char16_t, kKeyBytes> digits{};
        for (std::size_t k = 0; k < kKeyBytes; ++k) {
            digits[k] = plain.data()[k];
        }
        OpenedKey opened;
        try {
            opened.key = VaultKey::fromDigits(
                QStringView(digits.data(), static_cast<qsizetype>(digits.size())));
        } catch (const std::invalid_argument&) {
            wipeBytes(digits.data(), sizeof digits);
            continue; // authentic, yet not a key: a file we did not write
        }
        wipeBytes(digits.data(), sizeof digits);
        opened.seal = i;
        return opened;
    }
    return std::nullopt;
}

QByteArray formatSealedKey(const SealedKey& sealed) {
    QByteArray out = QByteArray(kSealedKeyTag) + '\n';
    for (const Seal& seal : sealed.seals) {
        out += sealHead(seal) + ' ' + base64(seal.nonce) + ' ' + base64(seal.sealed) + '\n';
    }
    return out;
}

bool looksSealed(const QByteArray& text) {
    const QByteArray tag(kSealedKeyTag);
    return text.startsWith(tag) && (text.size() == tag.size() || text.at(tag.size()) == '\n');
}

std::optional<SealedKey> parseSealedKey(const QByteArray& text, QString* why) {
    auto refuse = [why](const QString& reason) -> std::optional<SealedKey> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!looksSealed(text)) {
        return refuse(
            QCoreApplication::translate("KeySeal", "it does not begin with the sealed key's tag"));
    }
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast(); // the last line's own newline
    }
    SealedKey sealed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() != 7 || fields[0] != "seal" || fields[1] != kAlgorithm) {
            return refuse(
                QCoreApplication::translate("KeySeal", "line %1 is not a seal").arg(i + 1));
        }
        Seal seal;
        if (!parseNumber(fields[2], seal.params.memoryBytes) ||
            !parseNumber(fields[3], seal.params.passes)) {
            return refuse(
                QCoreApplication::translate("KeySeal", "line %1 has no readable cost").arg(i + 1));
        }
        if (!within(seal.params)) {
            return refuse(
                QCoreApplication::translate(
                    "KeySeal", "line %1 asks for a cost outside %2 to %3 MiB and %4 to %5 passes")
                    .arg(i + 1)
                    .arg(kMinimumKdf.memoryBytes >> 20)
                    .arg(kMaximumKdf.memoryBytes >> 20)
                    .arg(kMinimumKdf.passes)
                    .arg(kMaximumKdf.passes));
        }
        if (!decodeInto(fields[4], seal.salt) || !decodeInto(fields[5], seal.nonce) ||
            !decodeInto(fields[6], seal.sealed)) {
            return refuse(
                QCoreApplication::translate("KeySeal", "line %1 has a damaged salt, nonce or seal")
                    .arg(i + 1));
        }
        sealed.seals.push_back(seal);
    }
    if (sealed.seals.empty() || sealed.seals.size() > 2) {
        return refuse(
            QCoreApplication::translate("KeySeal", "it holds %1 seals, where one or two belong")
                .arg(sealed.seals.size()));
    }
    return sealed;
}

} // namespace tavrel

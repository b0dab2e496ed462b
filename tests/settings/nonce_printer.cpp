// Encrypts N texts as the app and tavrel-cli do (the field cipher under the
// process's nonce source, at the real clock) and prints the nonce of each in
// hex, one a line. With --wait it first waits for a line on standard input,
// so that a test can set several going at once. Exits with 1 when a text does
// not decrypt back.
#include "app/field_cipher.h"
#include "app/nonce_source.h"
#include "crypto/aes.h"

#include <QDateTime>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s N [--wait]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    if (argc > 2 && std::strcmp(argv[2], "--wait") == 0) {
        std::string line;
        std::getline(std::cin, line);
    }
    const QString key = QStringLiteral("0123456789ABCDEF0123456789");
    std::string out;
    for (long i = 0; i < count; ++i) {
        const QString text = QStringLiteral("text %1").arg(i);
        const QString stored = tavrel::encryptField(
            text, key, tavrel::NonceSource::process().next(QDateTime::currentMSecsSinceEpoch()));
        if (tavrel::decryptField(stored, key) != text) return 1;
        const tavrel::crypto::Bytes raw = tavrel::crypto::Base64::decode(stored.toStdU16String());
        static constexpr char digits[] = "0123456789abcdef";
        for (std::size_t b = 0; b < 8 && b < raw.size(); ++b) {
            out += digits[raw[b] >> 4];
            out += digits[raw[b] & 15];
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

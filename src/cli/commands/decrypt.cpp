// tavrel-cli decrypt: one encrypted text from standard input, decrypted.
#include "cli/commands/commands.h"
#include "cli/text_cipher.h"

namespace tavrel::cli {

namespace {

class Decrypt final : public Command {
public:
    Decrypt()
        : Command({
              .name = "decrypt",
              .summary = "Decrypt an encrypted text from standard input.",
              .description =
                  "Reads one encrypted text from standard input (white space around it is "
                  "ignored) and prints the decrypted text as UTF-8, followed by a newline. "
                  "There is no integrity check: a wrong key or pass phrase gives unreadable "
                  "text, not an error. An unpaired surrogate in the result is printed as "
                  "U+FFFD.\n\n"
                  "The key is the vault key of the data directory, opened with the vault's "
                  "login code, or a pass phrase from a file.",
              .options = textCipherOptions(),
          }) {}

    int run(const Arguments& args, Io& io) const override {
        return runTextCipher(CipherWork::Decrypt, args, io);
    }
};

} // namespace

std::unique_ptr<Command> decryptCommand() {
    return std::make_unique<Decrypt>();
}

} // namespace tavrel::cli

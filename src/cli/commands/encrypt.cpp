// tavrel-cli encrypt: one text from standard input, encrypted as the vault
// stores its secret fields.
#include "cli/commands/commands.h"
#include "cli/text_cipher.h"

namespace tavrel::cli {

namespace {

class Encrypt final : public Command {
public:
    Encrypt()
        : Command({
              .name = "encrypt",
              .summary = "Encrypt a text from standard input as the vault stores its secret "
                         "fields.",
              .description =
                  "Reads all of standard input as UTF-8 text (a trailing newline is part of "
                  "the text) and prints it encrypted in the format in which Tavrel stores its "
                  "secret fields (AES in counter mode under a nonce of its own, carried as "
                  "Base64), followed by a newline. Input that is not valid UTF-8, or larger "
                  "than 64 MiB, is refused and nothing is printed.\n\n"
                  "The key is the vault key of the data directory, opened with the vault's "
                  "login code, or a pass phrase from a file.",
              .options = textCipherOptions(),
          }) {}

    int run(const Arguments& args, Io& io) const override {
        return runTextCipher(CipherWork::Encrypt, args, io);
    }
};

} // namespace

std::unique_ptr<Command> encryptCommand() {
    return std::make_unique<Encrypt>();
}

} // namespace tavrel::cli

// Encryption and decryption of one text from standard input in the stored
// format of the vault's secret fields, under the vault key (opened with the
// login code) or a pass phrase from a file: the work of `encrypt` and
// `decrypt`. Neither the pass phrase nor the vault key is ever written to a
// stream.
#pragma once

#include "cli/command.h"

#include <vector>

namespace tavrel::cli {

enum class CipherWork { Encrypt, Decrypt };

// The options both commands take.
std::vector<OptionUse> textCipherOptions();

int runTextCipher(CipherWork work, const Arguments& args, Io& io);

} // namespace tavrel::cli

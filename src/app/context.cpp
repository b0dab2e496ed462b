#include "app/context.h"

#include "crypto/aes.h"

namespace tavrel {

void AppContext::forgetKey() {
    vaultKey.wipe();
    crypto::AES::clearKeyCache();
}

} // namespace tavrel

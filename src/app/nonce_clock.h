// The clock reading under which a text is encrypted. The stored format takes
// its nonce from a millisecond reading, so two texts encrypted in the same
// millisecond (the fields of one save) would share a key stream. Every
// encryption of the app and of tavrel-cli takes its reading from here.
#pragma once

#include <QtGlobal>

namespace tavrel {

// Returns a reading not earlier than `nowMillis` whose nonce no earlier call
// of this process was given: max(now, last + 1 ms), moved further on while
// its nonce was already handed out in the same second (the nonce keeps only
// the low byte of the millisecond, so readings 256 ms apart within a second
// share one). Thread-safe; each call is one step under a lock.
qint64 nonceMillis(qint64 nowMillis);

} // namespace tavrel

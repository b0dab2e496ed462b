// Core files would hold whatever the process had in memory: decrypted
// fields, the login code, the vault key. Both programs turn them off first
// thing.
#pragma once

namespace tavrel {

// Sets the core file size limit to 0 (soft and hard) and, on Linux, marks
// the process as not dumpable (no core file, no ptrace attach by other
// processes of the user, /proc/<pid> files owned by root). Returns false
// when one of them failed; the program goes on either way.
bool disableCoreDumps() noexcept;

} // namespace tavrel

// The log of log-in attempts (table watchdog) as the login screen and the
// command line write it.
#pragma once

#include <QString>

namespace tavrel {

// The statement that logs one attempt, with :LGDATE, :LGSTAT and :VIEWED.
inline constexpr char kLogAttemptStatement[] =
    "INSERT INTO watchdog ('LGDATE','LGSTAT','VIEWED') VALUES (:LGDATE,:LGSTAT,:VIEWED)";

// The local date and time of an attempt as the log keeps it: every number in
// plain decimal, without leading zeros ("2026-7-4 9:5:30").
QString attemptStamp(qint64 millis);

} // namespace tavrel

// A vault for the list benchmarks: `records` records of each measured kind
// (bank accounts, driving licences, passports, one user template), the
// secret columns encrypted as the editors write them, and, for the search
// of every category, as many of every other built-in kind, every column an
// editor writes filled. The template has titles for its six fields. Filling it is
// set-up, done once through SQLite's C interface in one transaction.
#pragma once

#include "app/context.h"
#include "app/test_platform.h"
#include "app/view_data.h"

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace tavrel::bench {

inline const QString kBenchKey = QStringLiteral("0123456789ABCDEF0123456789");

struct BenchVault {
    explicit BenchVault(int records, bool everyCategory = false);

    int records;
    QTemporaryDir dir;
    TestPlatform platform;
    AppContext context{platform, dir.path(), VaultKey::fromDigits(kBenchKey)};
    std::string path; // the vault file
    qint64 templateId = 0;
};

// The vault of that size, filled at its first use and kept for the run.
BenchVault& benchVault(int records, bool everyCategory = false);

struct BenchKind {
    const char* name;
    int code; // 0: the user template
};
inline constexpr BenchKind kBenchKinds[] = {
    {"bank accounts", 5}, {"driving licences", 8}, {"passports", 9}, {"template", 0}};

// The ViewData with which home opens the kind's list.
ViewData categoryOf(const BenchKind& kind, const BenchVault& vault);

} // namespace tavrel::bench

// The child of the crash test, on the vault in argv[1], until it is killed.
//
// crash_child DATA_DIR SEED: saves, updates and deletes bank records through
// the real editor, and restores deleted ones through the real trash. Before
// each operation it writes what it is about to do, and once the screen has
// confirmed it ("Saved", or the list after a delete or a restore) it writes
// that it is done:
//   B I <fields>        about to add a record
//   B U <key> <fields>  about to update record <key>
//   B D <key>           about to delete record <key> (into the trash)
//   B R <key>           about to restore record <key> from the trash
//   D <key>             done (for an add, the key the record got)
// <fields> are BANK ACNO ADDRESS LOGIN PWD, each as hexadecimal UTF-16.
//
// crash_child DATA_DIR SEED change FROM TO: changes the login code through
// the real login screen, from FROM to TO and back, again and again:
//   C <old> <new>       about to change the code
//   D <new>             done: the screen is back at logging in
#include "app/navigator.h"
#include "app/test_platform.h"
#include "screens/record_kind.h"
#include "screens/registry.h"
#include "screens/screen.h"
#include "screens/trash_screen.h"
#include "storage/database.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

namespace {

using namespace tavrel;

constexpr const char* kFields[] = {"BANK", "ACNO", "ADDRESS", "LOGIN", "PWD"};
constexpr const char* kInputs[] = {"txtBank", "txtAcNo", "txtAddress", "txtLogin", "txtPWD"};

[[noreturn]] void die(const char* why) {
    std::fprintf(stderr, "crash_child: %s\n", why);
    std::exit(3);
}

QString hex(const QString& text) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2).toHex());
}

QString randomText(std::mt19937& random) {
    static const char16_t* pieces[] = {u"Bank", u" ", u"0042",   u"é",    u"€", u"😀",
                                       u"\n",   u"'", u"Straße", u"日本", u"x"};
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    QString out;
    const int n = count(random) + (random() % 50 == 0 ? 3000 : 0); // now and then a long one
    for (int i = 0; i < n; ++i) {
        out += QString::fromUtf16(pieces[pick(random)]);
    }
    return out;
}

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) die("usage: crash_child DATA_DIR SEED");
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoul(argv[2], nullptr, 10)));

    TestPlatform platform;
    AppContext context{platform, dataDir,
                       VaultKey::fromDigits(QStringLiteral("0123456789ABCDEF0123456789"))};
    ScreenRegistry registry;
    registerScreens(registry);
    Navigator navigator(context, registry);
    Database reader(QDir(dataDir).filePath(QStringLiteral("tavrel.db")));

    ViewData list;
    list.categoryCode = 5;
    list.title = QStringLiteral("Bank Accounts");
    auto settle = [&] {
        QCoreApplication::sendPostedEvents();
        navigator.reap();
    };
    auto screen = [&]() -> Screen& {
        auto* s = dynamic_cast<Screen*>(navigator.currentScreen());
        if (!s) die("no screen");
        return *s;
    };
    auto input = [&](const char* name) -> Control& {
        Control* c = screen().control(QString::fromLatin1(name));
        if (!c) die("no such control");
        return *c;
    };

    if (argc >= 6 && std::strcmp(argv[3], "change") == 0) {
        // A sealed vault, at its login screen as after a start.
        QString from = QString::fromLocal8Bit(argv[4]);
        QString to = QString::fromLocal8Bit(argv[5]);
        context.forgetKey();
        context.keyFile = KeyFile::Kind::Sealed;
        context.sealPolicy = SealPolicy::minimum();
        navigator.start();
        for (;;) {
            settle();
            input("btnChangeCode").tap();
            if (screen().state() != QLatin1String("Change_code")) die("no change of code");
            input("txtOldCode").edit(from);
            input("txtNewCode").edit(to);
            input("txtConfCode").edit(to);
            say(QStringLiteral("C ") + from + QLatin1Char(' ') + to);
            input("btnSetCode").tap();
            if (screen().state() != QLatin1String("State1")) die("the change was refused");
            say(QStringLiteral("D ") + to);
            std::swap(from, to);
        }
    }

    for (;;) {
        const Rows rows = reader.run(QStringLiteral("select 5 as SCREEN,* from bank_master"));
        // The trash as its screen lists it.
        const Rows trash = reader.run(QStringLiteral(
            "SELECT RECKEY FROM trash WHERE HELDBY IS NULL ORDER BY DELETED DESC, TRID DESC"));
        int kind = rows.size() < 5 ? 0 : static_cast<int>(random() % 4);
        if (kind == 3 && trash.isEmpty()) kind = 0;
        if (kind == 3) {
            const int at = static_cast<int>(random() % static_cast<unsigned>(trash.size()));
            const QString key = trash[at].value(QStringLiteral("RECKEY")).toString();
            if (!navigator.push(QStringLiteral("trash"))) die("cannot open the trash");
            settle();
            auto* trashScreen = dynamic_cast<TrashScreen*>(navigator.currentScreen());
            if (!trashScreen) die("no trash screen");
            trashScreen->chooseEntry(at);
            say(QStringLiteral("B R ") + key);
            input("btnRestore").tap();
            settle();
            if (navigator.screenClass() != QLatin1String("bank_home")) die("restore failed");
            say(QStringLiteral("D ") + key);
            continue;
        }
        ViewData data = list;
        QString key;
        if (kind != 0) {
            data.record = recordKindFor(5).choose(
                rows[static_cast<qsizetype>(random() % static_cast<unsigned>(rows.size()))]);
            key = data.record->key.toString();
        }
        if (!navigator.push(QStringLiteral("bank_entry"), data)) die("cannot open the editor");
        settle();
        if (kind == 2) {
            say(QStringLiteral("B D ") + key);
            input("btnCancel").tap();
            if (!platform.press(MessageButton::Yes)) die("no question");
            settle();
            if (navigator.screenClass() != QLatin1String("bank_home")) die("delete failed");
            say(QStringLiteral("D ") + key);
            continue;
        }
        QStringList fields;
        for (const char* name : kInputs) {
            QString text = randomText(random);
            if (fields.size() < 2 && text.isEmpty()) text = QStringLiteral("1"); // required
            input(name).edit(text);
            fields << hex(text);
        }
        say((kind == 0 ? QStringLiteral("B I ") : QStringLiteral("B U ") + key + QLatin1Char(' ')) +
            fields.join(QLatin1Char(' ')));
        input("btnSave").tap();
        const Message* box = platform.openMessage();
        if (!box || box->text != QLatin1String("Saved")) die("not saved");
        const qint64 saved = kind == 0 ? screen().database().lastInsertId() : key.toLongLong();
        say(QStringLiteral("D ") + QString::number(saved));
        platform.press(MessageButton::Ok);
        settle();
    }
}

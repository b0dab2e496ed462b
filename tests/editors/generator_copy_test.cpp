// The conveniences of the record editors: the generate button of every
// password input and the dialog it opens, the strength line under those
// inputs, and the copy buttons of the values people copy most.
#include "screens/record_editor.h"
#include "templates/template_fixture.h"

#include <QRegularExpression>

#include <cstring>

namespace tavrel::testing {
namespace {

class GeneratorCopyTest : public TemplateFixture {
protected:
    RecordEditor& openEditor(const char* screenClass, int code, const char* title,
                             std::optional<Row> row = std::nullopt) {
        ViewData v;
        v.categoryCode = code;
        v.title = QString::fromLatin1(title);
        if (row) v.record = recordKindFor(v.categoryCode).choose(std::move(*row));
        EXPECT_TRUE(navigator->push(QString::fromLatin1(screenClass), v));
        return top<RecordEditor>();
    }
    QString strength(const QString& input) {
        return control(RecordEditor::strengthLabel(input)).text();
    }
};

TEST_F(GeneratorCopyTest, GenerateFillsThePasswordWithTheChosenClassesAndSaveStoresItEncrypted) {
    RecordEditor& editor = openEditor("bank_entry", 5, "Bank Accounts");
    type(QStringLiteral("txtBank"), QStringLiteral("Northwind"));
    type(QStringLiteral("txtAcNo"), QStringLiteral("1"));
    GeneratorPanel& g = *editor.generator();
    EXPECT_FALSE(g.isOpen());
    tap(QStringLiteral("btnGenPWD"));
    ASSERT_TRUE(g.isOpen());
    EXPECT_EQ(g.input(), "txtPWD");
    EXPECT_EQ(g.title(), "Generate: Password");
    g.setLength(33);
    g.setUpper(false);
    g.setSymbols(false);
    g.setAvoidLookAlikes(true);
    const QRegularExpression allowed(QStringLiteral("^[a-z2-9]{33}$"));
    for (int draw = 0; draw < 20; ++draw) {
        g.regenerate();
        ASSERT_TRUE(allowed.match(g.preview()).hasMatch()) << g.preview().toStdString();
        EXPECT_TRUE(g.preview().contains(QRegularExpression(QStringLiteral("[0-9]"))));
        EXPECT_FALSE(g.preview().contains(QLatin1Char('l'))) << "a look-alike";
    }
    EXPECT_TRUE(g.strength().startsWith(QStringLiteral("Strength: ")));
    const QString chosen = g.preview();
    g.use();
    EXPECT_FALSE(g.isOpen());
    EXPECT_TRUE(g.preview().isEmpty()) << "the preview goes with the dialog";
    EXPECT_EQ(control("txtPWD").text(), chosen);
    EXPECT_TRUE(control("txtPWD").isMasked()) << "a generated password stays masked";
    EXPECT_EQ(editor.focusControl(), "txtPWD");

    tap(QStringLiteral("btnSave"));
    ASSERT_EQ(openMessageText(), "Saved");
    const Rows stored = sql(QStringLiteral("SELECT PWD FROM bank_master"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_NE(stored[0].value("PWD").toString(), chosen) << "never in the clear";
    EXPECT_EQ(decrypt(stored[0].value("PWD").toString()), chosen);
}

TEST_F(GeneratorCopyTest, CancelLeavesTheInputAndEveryPasswordInputHasItsGenerator) {
    const struct {
        const char* screenClass;
        int code;
        const char* button;
        const char* input;
        GeneratorMode first; // what the dialog offers first
    } cases[] = {
        {"bank_entry", 5, "btnGenPWD", "txtPWD", GeneratorMode::Characters},
        {"cc_entry", 1, "btnGenPin", "txtPin", GeneratorMode::Digits},
        {"cc_entry", 1, "btnGenCCV", "txtCCV", GeneratorMode::Digits},
        {"cc_entry", 1, "btnGenPwd", "txtPwd", GeneratorMode::Characters},
        {"web_entry", 3, "btnGenPWD", "txtPWD", GeneratorMode::Characters},
        {"comp_entry", 4, "btnGenPWD", "txtPWD", GeneratorMode::Characters},
        {"safe_entry", 11, "btnGenCode", "txtSafeCode", GeneratorMode::Digits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        RecordEditor& editor = openEditor(c.screenClass, c.code, "Category");
        type(QString::fromLatin1(c.input), QStringLiteral("typed"));
        tap(QString::fromLatin1(c.button));
        ASSERT_EQ(editor.generator()->input(), c.input);
        EXPECT_EQ(editor.generator()->mode(), c.first);
        editor.generator()->cancel();
        EXPECT_FALSE(editor.generator()->isOpen());
        EXPECT_EQ(control(QString::fromLatin1(c.input)).text(), "typed");
        // A passphrase: words of the list, joined as asked.
        tap(QString::fromLatin1(c.button));
        editor.generator()->setMode(GeneratorMode::Words);
        editor.generator()->setWords(4);
        editor.generator()->setSeparator(QStringLiteral("."));
        editor.generator()->use();
        const QStringList words = control(QString::fromLatin1(c.input)).text().split('.');
        EXPECT_EQ(words.size(), 4);
        for (const QString& w : words) {
            EXPECT_TRUE(PasswordGenerator::words().contains(w)) << w.toStdString();
        }
        settle();
    }
    // No class chosen: nothing to use.
    RecordEditor& editor = openEditor("bank_entry", 5, "Bank Accounts");
    tap(QStringLiteral("btnGenPWD"));
    GeneratorPanel& g = *editor.generator();
    for (auto set : {&GeneratorPanel::setLower, &GeneratorPanel::setUpper,
                     &GeneratorPanel::setDigits, &GeneratorPanel::setSymbols}) {
        (g.*set)(false);
    }
    EXPECT_FALSE(g.canUse());
    EXPECT_EQ(g.strength(), "Choose at least one kind of character.");
    g.use();
    EXPECT_TRUE(g.isOpen()) << "Use does nothing without a text";
    EXPECT_TRUE(control("txtPWD").text().isEmpty());
    g.setLength(500);
    EXPECT_EQ(g.length(), PasswordGenerator::kMaxLength);
}

TEST_F(GeneratorCopyTest, TheStrengthLineFollowsTheTextAndNeverShowsIt) {
    Row stored{{"WEBID", 1}, {"PWD", encrypt(QStringLiteral("correct horse battery staple"))}};
    openEditor("web_entry", 3, "Websites", stored);
    const QString label = RecordEditor::strengthLabel(QStringLiteral("txtPWD"));
    EXPECT_EQ(label, "lblStrengthPWD");
    EXPECT_TRUE(control(label).isVisible()) << "a stored password is rated on opening";
    EXPECT_FALSE(strength("txtPWD").contains("horse"));

    const struct {
        const char* typed;
        const char* shown; // nullptr: the line is hidden
    } steps[] = {
        {"a", "Strength: Very weak ("},
        {"password1", "Strength: Very weak ("},
        {"Tr0ub4dor&3xQ!9z", "Strength: Very strong ("},
        {"", nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        type(QStringLiteral("txtPWD"), QString::fromLatin1(s.typed));
        EXPECT_EQ(control(label).isVisible(), s.shown != nullptr);
        if (!s.shown) continue;
        EXPECT_TRUE(strength("txtPWD").startsWith(QString::fromLatin1(s.shown)))
            << strength("txtPWD").toStdString();
        EXPECT_TRUE(strength("txtPWD").endsWith(" bits)"));
        if (std::strlen(s.typed) > 3) {
            EXPECT_FALSE(strength("txtPWD").contains(QString::fromLatin1(s.typed)));
        }
    }
}

TEST_F(GeneratorCopyTest, CopyButtonsCopyTheClearTextAsASecretWithANotice) {
    const struct {
        const char* screenClass;
        int code;
        const char* input;
        const char* button;
        const char* notice;
    } cases[] = {
        {"bank_entry", 5, "txtLogin", "btnCopyLogin", "Login"},
        {"bank_entry", 5, "txtAcNo", "btnCopyAcNo", "Account number"},
        {"cc_entry", 1, "txtNumber", "btnCopyNumber", "Card number"},
        {"cc_entry", 1, "txtLogin", "btnCopyLogin", "Login"},
        {"web_entry", 3, "txtLogin", "btnCopyLogin", "Login"},
        {"comp_entry", 4, "txtLogin", "btnCopyLogin", "Login"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        openEditor(c.screenClass, c.code, "Category");
        const QString value = QStringLiteral("value of ") + QString::fromLatin1(c.input);
        type(QString::fromLatin1(c.input), value);
        platform.clipboardSecret = false;
        tap(QString::fromLatin1(c.button));
        EXPECT_EQ(platform.clipboard, value);
        EXPECT_TRUE(platform.clipboardSecret);
        EXPECT_EQ(screen().notice(),
                  QString::fromLatin1(c.notice) + " copied to the clipboard for 30 seconds");
        settle();
    }
    // The copy leaves the clipboard as the keeper says.
    platform.advance(30'000);
    EXPECT_TRUE(platform.clipboard.isEmpty());
}

TEST_F(GeneratorCopyTest, EveryFieldOfATemplateRecordCanBeCopiedAndItsSecretOnesGenerated) {
    const qint64 id = design(QStringLiteral("Wi-Fi"), {{1, "Network"}, {4, "Key"}});
    sql(QStringLiteral("INSERT INTO tmpl_secret (TMPLID, FIELD) VALUES (%1, 4)").arg(id));
    const qint64 key = addRecord(id, {QStringLiteral("home-net"), {}, {}, QStringLiteral("k3y")});
    openRecordEditor(id, key);
    auto& editor = top<RecordEditor>();
    // The plain field: copy only, no strength line, and its generator's
    // button does nothing.
    tap(QStringLiteral("btnCopyF1"));
    EXPECT_EQ(platform.clipboard, "home-net");
    EXPECT_FALSE(control(RecordEditor::strengthLabel(input(1))).isVisible());
    tap(QStringLiteral("btnGenF1"));
    EXPECT_EQ(editor.generator()->title(), "");
    EXPECT_EQ(control(input(1)).text(), "home-net");

    EXPECT_EQ(control("btnCopyF4").caption(), "Copy Key");
    EXPECT_EQ(control("btnGenF4").caption(), "Generate Key");
    tap(QStringLiteral("btnCopyF4"));
    EXPECT_EQ(platform.clipboard, "k3y");
    EXPECT_TRUE(platform.clipboardSecret);
    EXPECT_EQ(screen().notice(), "Key copied to the clipboard for 30 seconds");
    EXPECT_TRUE(control(RecordEditor::strengthLabel(input(4))).isVisible());
    EXPECT_FALSE(control(RecordEditor::strengthLabel(input(2))).isVisible()) << "a hidden row";

    tap(QStringLiteral("btnGenF4"));
    EXPECT_EQ(editor.generator()->title(), "Generate: Key");
    editor.generator()->setLength(12);
    editor.generator()->use();
    const QString generated = control(input(4)).text();
    EXPECT_EQ(generated.size(), 12);
    tap(QStringLiteral("btnSave"));
    ASSERT_EQ(openMessageText(), "Saved");
    EXPECT_EQ(decrypt(listedRecord(key).value(column(4)).toString()), generated);
    EXPECT_EQ(decrypt(listedRecord(key).value(column(1)).toString()), "home-net");
}

} // namespace
} // namespace tavrel::testing

// The password generator's dialog, offscreen in a real editor view: every
// option set in the dialog (by keyboard or by mouse) reaches the generator
// and stays as set, and what it draws, through the dialog's own buttons,
// holds only what the options allow.
#include "screens/record_editor.h"
#include "support/vault_fixture.h"
#include "support/view_harness.h"

#include <QColor>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

namespace tavrel::testing {
namespace {

class GeneratorViewTest : public VaultFixture {
protected:
    RecordEditor& open(const char* screenClass, int code) {
        ViewData v;
        v.categoryCode = code;
        v.title = QStringLiteral("Category");
        EXPECT_TRUE(navigator->push(QString::fromLatin1(screenClass), v));
        EXPECT_NE(harness.load(QStringLiteral("RecordEditorView.qml"), &screen()), nullptr)
            << harness.errors().join('\n').toStdString();
        harness.window().show();
        harness.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
        return top<RecordEditor>();
    }
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    void typeText(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(&harness.window(), c.toLatin1());
    }
    QString preview() { return harness.find("generatorPreview")->property("text").toString(); }
    bool checkedInView(const QString& name) { return item(name)->property("checked").toBool(); }
    bool dialogOpened(bool opened) {
        QObject* dialog = harness.find(QStringLiteral("generatorDialog"));
        const auto there = [&] {
            return dialog->property("opened").toBool() == opened &&
                   dialog->property("visible").toBool() == opened;
        };
        for (int i = 0; i < 200 && !there(); ++i) {
            QTest::qWait(10);
        }
        return there();
    }
    // Opens the dialog from `input` with Ctrl+G.
    void openFrom(const QString& input) {
        item(input)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(dialogOpened(true));
    }
    void click(const QString& name) {
        QQuickItem* i = item(name);
        ASSERT_TRUE(i && i->isVisible()) << name.toStdString();
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier,
                          i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }
    // Ticks or unticks a box of the dialog as a person would: by mouse, or
    // with Space once it has the focus.
    void setBox(const QString& name, bool on, bool byMouse) {
        if (checkedInView(name) == on) return;
        if (byMouse) {
            click(name);
        } else {
            item(name)->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&harness.window(), Qt::Key_Space);
        }
        ASSERT_EQ(checkedInView(name), on) << name.toStdString();
    }

    ViewHarness harness;
};

TEST_F(GeneratorViewTest, EveryCombinationOfOptionsReachesTheGeneratorAndEveryDrawHoldsToIt) {
    RecordEditor& editor = open("bank_entry", 5);
    GeneratorPanel& g = *editor.generator();
    using G = PasswordGenerator;
    const QStringList boxes = {"generator_lower", "generator_upper", "generator_digits",
                               "generator_symbols"};
    int combination = 0;
    openFrom(QStringLiteral("txtPWD"));
    for (int classes = 1; classes < 16; ++classes) {
        for (const bool avoid : {false, true}) {
            ++combination;
            SCOPED_TRACE(::testing::Message() << "classes " << classes << " avoid " << avoid);
            // Every other combination is set by mouse.
            const bool byMouse = combination % 2 == 0;
            for (int b = 0; b < 4; ++b) {
                setBox(boxes[b], (classes >> b) & 1, byMouse);
            }
            setBox(QStringLiteral("generator_avoidLookAlikes"), avoid, byMouse);
            // A change of length keeps every tick where it was.
            item("generatorLength")->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&harness.window(), combination % 2 ? Qt::Key_Down : Qt::Key_Up);
            const int length = combination % 2 ? 19 : 20;
            ASSERT_EQ(g.length(), length);
            EXPECT_EQ(g.lower(), bool(classes & 1));
            EXPECT_EQ(g.upper(), bool(classes & 2));
            EXPECT_EQ(g.digits(), bool(classes & 4));
            EXPECT_EQ(g.symbols(), bool(classes & 8));
            EXPECT_EQ(g.avoidLookAlikes(), avoid);
            for (int b = 0; b < 4; ++b) {
                EXPECT_EQ(checkedInView(boxes[b]), bool((classes >> b) & 1)) << b;
            }

            QStringList chosen;
            if (classes & 1) chosen << G::lowerCase(avoid);
            if (classes & 2) chosen << G::upperCase(avoid);
            if (classes & 4) chosen << G::digits(avoid);
            if (classes & 8) chosen << G::symbols(avoid);
            const QString alphabet = chosen.join(QString());
            // Drawn through the dialog's own button, each draw read from it.
            for (int draw = 0; draw < 25; ++draw) {
                click(QStringLiteral("generatorAgain"));
                const QString p = preview();
                ASSERT_EQ(p.size(), length);
                for (const QChar ch : p) {
                    ASSERT_TRUE(alphabet.contains(ch))
                        << "'" << QString(ch).toStdString() << "' in " << p.toStdString();
                }
                for (const QString& cls : chosen) {
                    ASSERT_TRUE(std::any_of(p.cbegin(), p.cend(),
                                            [&](QChar ch) { return cls.contains(ch); }))
                        << "a chosen class is missing from " << p.toStdString();
                }
            }
            EXPECT_EQ(harness.find("generatorStrength")->property("text").toString(),
                      strengthTextOfBits(length * std::log2(double(alphabet.size()))));
            if (combination % 5 == 0) {
                // Closed and opened again: as set.
                QTest::keyClick(&harness.window(), Qt::Key_Escape);
                ASSERT_TRUE(dialogOpened(false));
                openFrom(QStringLiteral("txtPWD"));
                for (int b = 0; b < 4; ++b) {
                    EXPECT_EQ(checkedInView(boxes[b]), bool((classes >> b) & 1)) << b;
                }
                EXPECT_EQ(checkedInView("generator_avoidLookAlikes"), avoid);
                EXPECT_EQ(g.length(), length);
                for (const QChar ch : preview()) {
                    ASSERT_TRUE(alphabet.contains(ch)) << preview().toStdString();
                }
            }
        }
    }
}

TEST_F(GeneratorViewTest, PinsVerificationCodesAndSafeCodesAreOfferedDigitsFirst) {
    const struct {
        const char* screenClass;
        int code;
        const char* input;
        const char* otherInput; // a password of the same editor; none
    } cases[] = {
        {"cc_entry", 1, "txtPin", "txtPwd"},
        {"cc_entry", 1, "txtCCV", nullptr},
        {"safe_entry", 11, "txtSafeCode", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        RecordEditor& editor = open(c.screenClass, c.code);
        GeneratorPanel& g = *editor.generator();
        openFrom(QString::fromLatin1(c.input));
        EXPECT_EQ(g.mode(), GeneratorMode::Digits);
        EXPECT_TRUE(checkedInView("generatorModeDigits"));
        EXPECT_TRUE(item("generatorDigits")->isVisible());
        EXPECT_FALSE(item("generator_lower")->isVisible());
        // 4 to 12 digits, set by keyboard and drawn by the dialog.
        for (const int digits : {4, 12, 7}) {
            item("generatorDigits")->forceActiveFocus(Qt::TabFocusReason);
            while (g.digitCount() != digits) {
                QTest::keyClick(&harness.window(),
                                g.digitCount() < digits ? Qt::Key_Up : Qt::Key_Down);
            }
            for (int draw = 0; draw < 20; ++draw) {
                click(QStringLiteral("generatorAgain"));
                ASSERT_EQ(preview().size(), digits);
                for (const QChar ch : preview())
                    ASSERT_TRUE(ch.isDigit()) << preview().toStdString();
            }
            EXPECT_EQ(harness.find("generatorStrength")->property("text").toString(),
                      strengthTextOfBits(digits * std::log2(10.0)));
        }
        // The boxes stop at 4 and 12.
        item("generatorDigits")->forceActiveFocus(Qt::TabFocusReason);
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&harness.window(), Qt::Key_Down);
        EXPECT_EQ(g.digitCount(), 4);
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&harness.window(), Qt::Key_Up);
        EXPECT_EQ(g.digitCount(), 12);
        QTest::keyClick(&harness.window(), Qt::Key_Return); // Use
        ASSERT_TRUE(dialogOpened(false));
        EXPECT_EQ(control(QString::fromLatin1(c.input)).text().size(), 12);
        if (c.otherInput) {
            // A password of the same editor is offered characters first.
            openFrom(QString::fromLatin1(c.otherInput));
            EXPECT_EQ(g.mode(), GeneratorMode::Characters);
            EXPECT_TRUE(checkedInView("generatorModeCharacters"));
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
            ASSERT_TRUE(dialogOpened(false));
        }
        harness.unload();
        settle();
    }
}

TEST_F(GeneratorViewTest, APassphraseIsWorthItsWordsAndATypedLengthCountsOnEnter) {
    RecordEditor& editor = open("web_entry", 3);
    GeneratorPanel& g = *editor.generator();
    openFrom(QStringLiteral("txtPWD"));
    click(QStringLiteral("generatorModeWords"));
    EXPECT_EQ(g.mode(), GeneratorMode::Words);
    item("generatorWords")->forceActiveFocus(Qt::TabFocusReason);
    while (g.words() > 3)
        QTest::keyClick(&harness.window(), Qt::Key_Down);
    const double bits = 3 * std::log2(double(PasswordGenerator::words().size()));
    EXPECT_NEAR(bits, 45.3, 0.1) << "3 words of the list";
    EXPECT_EQ(harness.find("generatorStrength")->property("text").toString(),
              strengthTextOfBits(bits));
    EXPECT_EQ(strengthTextOfBits(bits), "Strength: Very strong (45 bits)");
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(false));
    EXPECT_EQ(control("txtPWD").text().split('-').size(), 3);
    EXPECT_EQ(control(RecordEditor::strengthLabel("txtPWD")).text(), strengthTextOfBits(bits));

    // Characters again: a length typed into its box counts when Enter uses
    // the text at once.
    openFrom(QStringLiteral("txtPWD"));
    EXPECT_EQ(g.mode(), GeneratorMode::Characters) << "a password is offered characters first";
    item("generatorLength")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("33"));
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(dialogOpened(false));
    EXPECT_EQ(control("txtPWD").text().size(), 33);
    EXPECT_EQ(g.length(), 33);
}

double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The dialog's text buttons stand out from the dialog in both themes: the
// colours as drawn, 4.5:1 or more.
TEST_F(GeneratorViewTest, TheTextButtonsStandOutFromTheDialogInBothThemes) {
    open("bank_entry", 5);
    openFrom(QStringLiteral("txtPWD"));
    QQmlExpression reach(qmlContext(harness.root()), harness.root(), QStringLiteral("Theme"));
    QObject* theme = reach.evaluate().value<QObject*>();
    ASSERT_NE(theme, nullptr);
    auto* dialog = harness.find(QStringLiteral("generatorDialog"));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme->setProperty("dark", dark);
        harness.settle();
        const QColor behind =
            dialog->property("background").value<QQuickItem*>()->property("color").value<QColor>();
        for (const char* name : {"generatorAgain", "generatorCancel"}) {
            const QColor text = item(QString::fromLatin1(name))
                                    ->property("contentItem")
                                    .value<QQuickItem*>()
                                    ->property("color")
                                    .value<QColor>();
            const double x = luminance(text);
            const double y = luminance(behind);
            const double ratio = (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
            EXPECT_GE(ratio, 4.5) << name << " " << text.name().toStdString() << " on "
                                  << behind.name().toStdString() << ": " << ratio;
        }
    }
}

} // namespace
} // namespace tavrel::testing

// Opening a record editor that holds a huge text: the bank account editor's
// view, bound to an editor whose bank name (a one-line input) and address
// (a multi-line area) each hold 100 KiB or 1 MiB, with and without line
// breaks, offscreen, until its first frame. The yardstick does the same
// work on a bare TextField and TextArea in a Flickable: a new window, the
// text laid out, one frame. Its area does not wrap, the fastest way a bare
// TextArea shows such a text (wrapped, one line of 1 MiB takes minutes).
#include "app/test_platform.h"
#include "app/window.h"
#include "screens/record_kind.h"
#include "screens/registry.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(TavrelPlugin)
Q_IMPORT_QML_PLUGIN(Tavrel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tavrel_ScreensPlugin)

namespace {

using namespace tavrel;

// Letters in words of seven, lines of about 70 characters when `breaks`.
QString hugeText(qsizetype size, bool breaks) {
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        if (breaks && i % 71 == 70) {
            text += QLatin1Char('\n');
        } else {
            text += QChar(u'a' + static_cast<char16_t>(i % 26));
        }
    }
    return text;
}

// Shows `root` in a new phone-sized window and waits for the first frame.
void firstFrame(QQuickItem* root) {
    QQuickWindow window;
    window.resize(420, 820);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    window.show();
    loop.exec();
    root->setParentItem(nullptr);
}

QQuickItem* make(QQmlComponent& component, const QVariantMap& properties) {
    QObject* made = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        for (const auto& e : component.errors())
            std::fprintf(stderr, "editor_bench: %s\n", qPrintable(e.toString()));
        std::exit(1);
    }
    return item;
}

struct Editor {
    QTemporaryDir dir;
    TestPlatform platform;
    AppContext context{platform, dir.path(),
                       VaultKey::fromDigits(QStringLiteral("0123456789ABCDEF0123456789"))};
    ScreenRegistry registry;
    std::unique_ptr<Navigator> navigator;

    explicit Editor(const QString& text) {
        installShippedDatabase(dir.path());
        registerScreens(registry);
        navigator = std::make_unique<Navigator>(context, registry);
        ViewData data;
        data.categoryCode = 5;
        data.title = QStringLiteral("Bank Accounts");
        data.record = recordKindFor(5).choose(Row{{QStringLiteral("SCREEN"), 5},
                                                  {QStringLiteral("BID"), 1},
                                                  {QStringLiteral("BANK"), text},
                                                  {QStringLiteral("ACNO"), QStringLiteral("0042")},
                                                  {QStringLiteral("ADDRESS"), text}});
        if (!navigator->push(QStringLiteral("bank_entry"), data)) std::exit(1);
    }
};

QQmlEngine& engine() {
    static QQmlEngine* e = [] {
        auto* made = new QQmlEngine;
        prepareQmlEngine(*made);
        return made;
    }();
    return *e;
}

void BM_EditorView(benchmark::State& state, qsizetype size, bool breaks) {
    const QString text = hugeText(size, breaks);
    Editor editor(text);
    QQmlComponent component(&engine(),
                            viewsUrl().resolved(QUrl(QStringLiteral("RecordEditorView.qml"))));
    for (auto _ : state) {
        std::unique_ptr<QQuickItem> view(
            make(component, {{QStringLiteral("screen"),
                              QVariant::fromValue<QObject*>(editor.navigator->currentScreen())}}));
        firstFrame(view.get());
    }
}

void BM_BareControls(benchmark::State& state, qsizetype size, bool breaks) {
    const QString text = hugeText(size, breaks);
    QQmlComponent component(&engine());
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavrel

Flickable {
    required property string big
    contentHeight: column.implicitHeight
    ColumnLayout {
        id: column
        width: parent.width
        TextField { text: big; maximumLength: 2147483647; Layout.fillWidth: true }
        TextArea {
            text: big
            wrapMode: TextEdit.NoWrap
            Layout.fillWidth: true
        }
    }
})",
                      QUrl(QStringLiteral("qrc:/bench/BareControls.qml")));
    for (auto _ : state) {
        std::unique_ptr<QQuickItem> view(make(component, {{QStringLiteral("big"), text}}));
        firstFrame(view.get());
    }
}

constexpr qsizetype kKiB = 1024;

} // namespace

BENCHMARK_CAPTURE(BM_EditorView, 100KiB_lines, 100 * kKiB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareControls, 100KiB_lines, 100 * kKiB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditorView, 100KiB_one_line, 100 * kKiB, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareControls, 100KiB_one_line, 100 * kKiB, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditorView, 1MiB_lines, 1024 * kKiB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareControls, 1MiB_lines, 1024 * kKiB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditorView, 1MiB_one_line, 1024 * kKiB, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareControls, 1MiB_one_line, 1024 * kKiB, false)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// GoogleTest's main with the Qt application object the screens need.
#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TAVREL_TEST_GUI
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
Q_IMPORT_QML_PLUGIN(TavrelPlugin)
Q_IMPORT_QML_PLUGIN(Tavrel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tavrel_ScreensPlugin)

namespace {

QtMessageHandler g_previous = nullptr;

// A warning of the QML engine or of a view: a component that could not be
// made, a binding that failed, a type error in a handler.
bool fromQml(const QMessageLogContext& context, const QString& message) {
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category == "qml" || category == "js" || category.startsWith("qt.qml") ||
           message.startsWith(QLatin1String("QQmlComponent")) ||
           message.startsWith(QLatin1String("qrc:/")) ||
           message.startsWith(QLatin1String("file:/")) || message.contains(QLatin1String(".qml:"));
}

// Every message still goes where it went; a QML warning also fails the test
// that caused it, since a view that warns is a view with a fault.
void failOnQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previous) g_previous(type, context, message);
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml(context, message)) {
        ADD_FAILURE() << "a QML warning: " << message.toStdString();
    }
}

} // namespace
#endif

int main(int argc, char** argv) {
    // Local times in the login log are written in the zone the test sets.
    setenv("TZ", "UTC", 1);
    tzset();
#ifdef TAVREL_TEST_GUI
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    g_previous = qInstallMessageHandler(failOnQmlWarnings);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

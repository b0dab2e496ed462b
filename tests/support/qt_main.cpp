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
#endif

int main(int argc, char** argv) {
    // Local times in the login log are written in the zone the test sets.
    setenv("TZ", "UTC", 1);
    tzset();
#ifdef TAVREL_TEST_GUI
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

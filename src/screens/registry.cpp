#include "registry.h"

// Login and log
#include "screens/log_file.h"
#include "screens/tavrel_home.h"
// Browsing
#include "screens/about.h"
#include "screens/bank_home.h"
#include "screens/home.h"
// Record editors
#include "screens/bank_entry.h"
#include "screens/cc_entry.h"
// Custom templates
#include "screens/tmpl_data.h"
#include "screens/tmpl_entry.h"
#include "screens/tmpl_view.h"

namespace tavrel {

namespace {

template <class T>
void add(ScreenRegistry& registry, const QString& screenClass, const QString& view) {
    registry.add(
        screenClass,
        [screenClass](AppContext& context, const DataRecord& data) {
            return std::make_unique<T>(context, screenClass, data);
        },
        view);
}

} // namespace

void registerScreens(ScreenRegistry& registry) {
    // Login and log
    add<logFile>(registry, QStringLiteral("logFile"), QStringLiteral("LogView.qml"));
    add<TavrelHome>(registry, QStringLiteral("TavrelHome"), QStringLiteral("LoginView.qml"));

    // Browsing
    add<home>(registry, QStringLiteral("home"), QStringLiteral("HomeView.qml"));
    add<bank_home>(registry, QStringLiteral("bank_home"), QStringLiteral("BankHomeView.qml"));
    add<about>(registry, QStringLiteral("about"), QStringLiteral("AboutView.qml"));

    // Record editors
    add<bank_entry>(registry, QStringLiteral("bank_entry"), QStringLiteral("RecordEditorView.qml"));
    add<cc_entry>(registry, QStringLiteral("cc_entry"), QStringLiteral("RecordEditorView.qml"));

    // Custom templates
    add<tmpl_view>(registry, QStringLiteral("tmpl_view"), QStringLiteral("TemplateListView.qml"));
    add<tmpl_entry>(registry, QStringLiteral("tmpl_entry"),
                    QStringLiteral("TemplateDesignerView.qml"));
    add<tmpl_data>(registry, QStringLiteral("tmpl_data"), QStringLiteral("TemplateRecordView.qml"));
}

} // namespace tavrel

#include "registry.h"

// Login and log
#include "screens/login_log_screen.h"
#include "screens/login_screen.h"
// Browsing
#include "screens/about_screen.h"
#include "screens/home_screen.h"
#include "screens/record_list_screen.h"
#include "screens/search_screen.h"
// Record editors
#include "screens/record_editor.h"
#include "screens/record_kind.h"
// Custom templates
#include "screens/template_designer.h"
#include "screens/template_list_screen.h"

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
    add<bank_home>(registry, QStringLiteral("bank_home"), QStringLiteral("RecordListView.qml"));
    add<about>(registry, QStringLiteral("about"), QStringLiteral("AboutView.qml"));
    add<search_home>(registry, QStringLiteral("search_home"), QStringLiteral("SearchView.qml"));

    // Record editors: one per record kind, under the kind's editor class.
    const auto addEditor = [&registry](const RecordKind& kind) {
        if (!kind.hasEditor()) return;
        registry.add(
            kind.editorClass,
            [&kind](AppContext& context, const DataRecord& data) {
                return kind.makeEditor(context, data);
            },
            kind.view());
    };
    for (const RecordKind& kind : builtInKinds()) {
        addEditor(kind);
    }
    addEditor(templateKind());

    // Custom templates
    add<tmpl_view>(registry, QStringLiteral("tmpl_view"), QStringLiteral("TemplateListView.qml"));
    add<tmpl_entry>(registry, QStringLiteral("tmpl_entry"),
                    QStringLiteral("TemplateDesignerView.qml"));
}

} // namespace tavrel

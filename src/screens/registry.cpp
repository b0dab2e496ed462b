#include "registry.h"

// Login and log
#include "screens/login_log_screen.h"
#include "screens/login_screen.h"
// Browsing
#include "screens/about_screen.h"
#include "screens/home_screen.h"
#include "screens/record_list_screen.h"
#include "screens/search_screen.h"
#include "screens/watch_screen.h"
#include "screens/vault_screen.h"
#include "screens/trash_screen.h"
// Record editors
#include "screens/history_screen.h"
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

// Every screen is registered under its screen class, the name it is pushed
// by (and the one the navigator reports as screenClass):
//
//   screen class  C++ class                      view
//   TavrelHome    LoginScreen                    LoginView.qml
//   logFile       LoginLogScreen                 LogView.qml
//   home          HomeScreen                     HomeView.qml
//   bank_home     RecordListScreen               RecordListView.qml
//   about         AboutScreen                    AboutView.qml
//   search_home   SearchScreen                   SearchView.qml
//   watch_home    WatchScreen                    WatchView.qml
//   vault         VaultScreen                    VaultView.qml
//   trash         TrashScreen                    TrashView.qml
//   tmpl_view     TemplateListScreen             TemplateListView.qml
//   tmpl_entry    TemplateDesigner               TemplateDesignerView.qml
//   bank_entry, cc_entry, ins_entry, notes_entry, safe_entry, dl_entry,
//   pp_entry, web_entry, comp_entry
//                 RecordEditor                   RecordEditorView.qml
//   tmpl_data     TemplateRecordEditor           TemplateRecordView.qml
//   record_history  HistoryScreen                HistoryView.qml
//
// The record editors' classes come from the record kinds (kinds/, each
// kind's editorClass), which also hold their controls' names.
void registerScreens(ScreenRegistry& registry) {
    // Login and log
    add<LoginLogScreen>(registry, QStringLiteral("logFile"), QStringLiteral("LogView.qml"));
    add<LoginScreen>(registry, QStringLiteral("TavrelHome"), QStringLiteral("LoginView.qml"));

    // Browsing
    add<HomeScreen>(registry, QStringLiteral("home"), QStringLiteral("HomeView.qml"));
    add<RecordListScreen>(registry, QStringLiteral("bank_home"),
                          QStringLiteral("RecordListView.qml"));
    add<AboutScreen>(registry, QStringLiteral("about"), QStringLiteral("AboutView.qml"));
    add<SearchScreen>(registry, QStringLiteral("search_home"), QStringLiteral("SearchView.qml"));
    add<WatchScreen>(registry, QStringLiteral("watch_home"), QStringLiteral("WatchView.qml"));
    add<VaultScreen>(registry, QStringLiteral("vault"), QStringLiteral("VaultView.qml"));
    add<TrashScreen>(registry, QStringLiteral("trash"), QStringLiteral("TrashView.qml"));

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
    add<HistoryScreen>(registry, QStringLiteral("record_history"),
                       QStringLiteral("HistoryView.qml"));

    // Custom templates
    add<TemplateListScreen>(registry, QStringLiteral("tmpl_view"),
                            QStringLiteral("TemplateListView.qml"));
    add<TemplateDesigner>(registry, QStringLiteral("tmpl_entry"),
                          QStringLiteral("TemplateDesignerView.qml"));
}

} // namespace tavrel

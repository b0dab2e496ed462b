// Website and computer logins: web_master, split by COMP (0 websites,
// category code 3; 1 computers, category code 4). Both share one form; only
// the address input and its message differ.
#include "kinds.h"

namespace tavrel::kinds {

namespace {

EditorDescription loginForm(const char* section, Field server, const char* emptyServer) {
    return {
        .table = QStringLiteral("web_master"),
        .keyColumn = QStringLiteral("WEBID"),
        .idLabel = QStringLiteral("lblWEBID"),
        .fields =
            {
                Field::line("txtCname", "RNAME", QT_TRANSLATE_NOOP("Kinds", "Name"))
                    .startsSection(section),
                std::move(server),
                loginField(QT_TRANSLATE_NOOP("Kinds", "Login")),
                passwordField(),
                Field::area("txtNotes", "NOTES", QT_TRANSLATE_NOOP("Kinds", "Notes"))
                    .startsSection(QT_TRANSLATE_NOOP("Kinds", "Notes")),
            },
        .checks = {Check::empty("txtServer", emptyServer)},
    };
}

} // namespace

RecordKind websiteLogins() {
    return {
        .code = 3,
        .records = QStringLiteral("website logins"),
        .editorClass = QStringLiteral("web_entry"),
        .listStatement =
            QStringLiteral("select 3 as SCREEN,* from web_master WHERE COMP=0 ORDER BY WEBID"),
        .first = {QStringLiteral("RNAME")},
        .second = {QStringLiteral("SERVER")},
        .editor = loginForm(
            QT_TRANSLATE_NOOP("Kinds", "Website"),
            Field::line("txtServer", "SERVER", QT_TRANSLATE_NOOP("Kinds", "Web address"))
                .showing(QT_TRANSLATE_NOOP("Kinds", "Without http://"))
                .typing(InputHint::Url)
                .with("btnWeb", FieldAction::Web, QT_TRANSLATE_NOOP("Kinds", "Open the web site")),
            QT_TRANSLATE_NOOP("Kinds", "Enter URL!")),
        .flag = KindFlag{QStringLiteral("COMP"), 0},
    };
}

RecordKind computerLogins() {
    return {
        .code = 4,
        .records = QStringLiteral("computer logins"),
        .editorClass = QStringLiteral("comp_entry"),
        .listStatement =
            QStringLiteral("select 4 as SCREEN,* from web_master WHERE COMP=1 ORDER BY WEBID"),
        .first = {QStringLiteral("RNAME")},
        .second = {QStringLiteral("SERVER")},
        .editor = loginForm(QT_TRANSLATE_NOOP("Kinds", "Computer"),
                            Field::line("txtServer", "SERVER",
                                        QT_TRANSLATE_NOOP("Kinds", "Computer name or IP address")),
                            QT_TRANSLATE_NOOP("Kinds", "Enter Computer Name or IP!")),
        .flag = KindFlag{QStringLiteral("COMP"), 1},
    };
}

} // namespace tavrel::kinds

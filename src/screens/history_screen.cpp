#include "screens/history_screen.h"

#include "app/settings.h"
#include "screens/kinds/kinds.h"
#include "screens/template_fields.h"

namespace tavrel {

namespace {

const ViewData& viewDataOf(const Screen& screen) {
    static const ViewData none;
    const ViewData* data = screen.viewData();
    return data ? *data : none;
}

const QString kMask = QStringLiteral("••••••••");

} // namespace

HistoryScreen::HistoryScreen(AppContext& context, const QString& screenClass,
                             const DataRecord& data)
    : Screen(context, screenClass, data), kind_(recordKindFor(viewDataOf(*this).categoryCode)),
      list_({[this](const RowRef& row) {
                 return nets::shownTime(row.value(QStringLiteral("CHANGED")).toLongLong());
             },
             [this](const RowRef& row) {
                 const auto found = changed_.find(row.value(QStringLiteral("HID")).toLongLong());
                 if (found == changed_.end()) return QString();
                 return found->second.isEmpty()
                            ? tr("No field changed")
                            : tr("Changed: %1").arg(found->second.join(QStringLiteral(", ")));
             },
             {}},
            this) {
    setTitle(tr("History"));
    addTitleBar([this] {
        if (Navigator* navigator = this->context().navigator) navigator->back();
    });
    versionList_ = &add(QStringLiteral("lstHistory"), Control::Kind::List, tr("Earlier versions"));
    versionList_->setModel(&list_);
    versionList_->onActivated = [this](int row) {
        chooseVersion(row);
        if (chosen_ >= 0) setFocus(restoreButton_->name());
    };
    emptyNote_ = &add(QStringLiteral("lblNoEntries"), Control::Kind::Label);
    emptyNote_->setText(tr("No earlier versions of this record are kept."));
    details_ = &add(QStringLiteral("lblVersion"), Control::Kind::Label, tr("The version"));
    showSecrets_ = &add(QStringLiteral("chkShowSecrets"), Control::Kind::Check, tr("Show secrets"));
    showSecrets_->onToggled = [this] { describeChosen(); };
    restoreButton_ = &addButton(QStringLiteral("btnRestoreVersion"), tr("Restore this version"),
                                [this] { restoreChosen(); });
    if (const auto& record = viewDataOf(*this).record) key_ = record->key;
}

HistoryScreen::~HistoryScreen() = default;

void HistoryScreen::onCreated() {
    emptyNote_->setVisible(false);
    openDatabase();
    if (kind_.isTemplate()) {
        const Rows definition = runQuery(definitionStatementFor(viewDataOf(*this).templateId));
        const Row titles = definition.value(0);
        description_ =
            kinds::templateRecordForm(titles.value(template_fields::column(1)).toString());
        for (const Field& field : description_.fields) {
            if (field.kind == FieldKind::Label) continue;
            const QString title = titles.value(field.column).toString();
            shown_.push_back(
                {&field, title.isEmpty() ? tr("Field %1").arg(field.column.mid(1)) : title});
        }
    } else {
        description_ = kind_.description();
        for (const Field& field : description_.fields) {
            if (field.column.isEmpty() || field.kind == FieldKind::Label) continue;
            shown_.push_back({&field, shownText(field.caption)});
        }
    }
    runStatements(
        [this] { nets_ = std::make_unique<nets::RecordNets>(database(), context().vaultKey); });
    loadVersions();
}

void HistoryScreen::loadVersions() {
    versions_.clear();
    changed_.clear();
    current_.reset();
    const bool any = kind_.hasRecords() && key_.isValid() && nets::hasNetTables(database());
    if (any) {
        runStatements([this] {
            versions_ = nets_->versions(kind_.editorClass, key_);
            const Rows stored = database().run(QStringLiteral("SELECT * FROM ") +
                                                   description_.table + QStringLiteral(" WHERE ") +
                                                   description_.keyColumn + QStringLiteral("=:K"),
                                               {{QStringLiteral(":K"), key_}});
            if (!stored.isEmpty()) current_ = stored.front();
        });
    }
    const auto text = [this](const Shown& s, const std::optional<Row>& row) {
        return row ? nets::shownText(*s.field, *row,
                                     [this](const QString& stored) { return decrypt(stored); })
                   : QString();
    };
    for (std::size_t i = 0; i < versions_.size(); ++i) {
        // What the update that replaced this version changed: the version
        // after it, or the record as it is now.
        const std::optional<Row>& after = i == 0 ? current_ : versions_[i - 1].row;
        QStringList changed;
        if (versions_[i].row) {
            for (const Shown& s : shown_) {
                if (text(s, versions_[i].row) != text(s, after)) changed << s.caption;
            }
        }
        changed_[versions_[i].id] = changed;
    }
    list_.setRows(any ? runListQuery(QStringLiteral("SELECT HID,CHANGED FROM history WHERE "
                                                    "KIND='%1' AND RECKEY=%2 ORDER BY HID DESC")
                                         .arg(kind_.editorClass)
                                         .arg(key_.toLongLong()))
                      : RowStore{});
    const bool shown = list_.count() > 0;
    versionList_->setVisible(shown);
    emptyNote_->setVisible(!shown);
    showSecrets_->setEnabled(shown);
    chosen_ = -1;
    versionList_->setCurrentIndex(-1);
    chooseVersion(shown ? 0 : -1);
    setFocus(shown ? versionList_->name() : QStringLiteral("btnBack"));
}

const nets::Version* HistoryScreen::versionAt(int row) const {
    const qint64 id = list_.valueAt(row, QStringLiteral("HID")).toLongLong();
    for (const nets::Version& v : versions_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

QStringList HistoryScreen::changedFields(int row) const {
    const auto found = changed_.find(list_.valueAt(row, QStringLiteral("HID")).toLongLong());
    return found == changed_.end() ? QStringList() : found->second;
}

void HistoryScreen::chooseVersion(int row) {
    const int next = row >= 0 && row < list_.count() ? row : -1;
    // The list's control follows, so that the view shows the row chosen.
    versionList_->setCurrentIndex(next);
    if (next == chosen_) return;
    chosen_ = next;
    describeChosen();
}

void HistoryScreen::describeChosen() {
    const nets::Version* version = versionAt(chosen_);
    restoreButton_->setEnabled(version && version->row);
    // What was shown goes before what replaces it.
    details_->wipeText(false);
    if (!version) return;
    if (!version->row) {
        details_->setText(tr("This version cannot be read with this vault's key."));
        return;
    }
    const QStringList changed = changedFields(chosen_);
    const bool reveal = showSecrets_->isChecked();
    QStringList lines;
    for (const Shown& s : shown_) {
        if (!changed.contains(s.caption)) continue;
        const QString value =
            s.field->encrypted && !reveal
                ? kMask
                : nets::shownText(*s.field, *version->row,
                                  [this](const QString& c) { return decrypt(c); });
        lines << s.caption + QStringLiteral(": ") + value;
    }
    details_->setText(lines.isEmpty() ? tr("No field changed.") : lines.join(QLatin1Char('\n')));
}

void HistoryScreen::restoreChosen() {
    const nets::Version* version = versionAt(chosen_);
    if (!version || !version->row || !nets_) return;
    const Row row = *version->row;
    const auto decrypting = [this](const QString& stored) { return decrypt(stored); };
    // The version's texts; the template a record belongs to stays the one it
    // has now.
    const auto fieldText = [&](const Field& field) {
        if (field.kind == FieldKind::Label && current_) {
            return nets::shownText(field, *current_, decrypting);
        }
        return nets::shownText(field, row, decrypting);
    };
    const QString statement = saveStatement(description_, true);
    const QVariantMap params = saveParameters(
        description_, key_, fieldText, [this](const QString& t) { return encryptSecret(t); });
    const int keep = Settings(context().dataDir).historyKeepVersions();
    runTransaction([&] {
        nets_->keepVersion(kind_.editorClass, description_, key_, fieldText, decrypting,
                           context().platform.nowMillis(), keep);
        database().run(statement, params);
    });
    alert(tr("Saved"), {}, [this] { backToRecordList(key_); });
}

} // namespace tavrel

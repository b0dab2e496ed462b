#include "editor_description.h"

#include "screens/validation.h"

#include <QCoreApplication>
#include <QStringList>

namespace tavrel {

namespace {

QString quotedList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns) {
        quoted << QLatin1Char('\'') + c + QLatin1Char('\'');
    }
    return quoted.join(QLatin1Char(','));
}

QString parameterList(const QStringList& columns) {
    QStringList params;
    for (const QString& c : columns) {
        params << QLatin1Char(':') + c;
    }
    return params.join(QLatin1Char(','));
}

} // namespace

QString shownText(const QString& text) {
    if (text.isEmpty()) return text;
    return QCoreApplication::translate("Kinds", text.toUtf8().constData());
}

// ---- fields ----

namespace {
Field makeField(const QString& control, FieldKind kind, const QString& column,
                const QString& caption) {
    Field f;
    f.control = control;
    f.kind = kind;
    f.column = column;
    f.caption = caption;
    return f;
}
} // namespace

Field Field::line(const QString& control, const QString& column, const QString& caption) {
    return makeField(control, FieldKind::Line, column, caption);
}

Field Field::area(const QString& control, const QString& column, const QString& caption) {
    return makeField(control, FieldKind::Area, column, caption);
}

Field Field::label(const QString& control, const QString& column, const QString& caption) {
    return makeField(control, FieldKind::Label, column, caption);
}

Field Field::date(const QString& control, const QString& column, const QString& caption) {
    return line(control, column, caption).showing(kDatePlaceholder).typing(InputHint::Date);
}

Field& Field::secret() {
    encrypted = true;
    return *this;
}

Field& Field::masked(const QString& toggle, const QString& operation,
                     const QString& toggleCaption) {
    mask = Mask{toggle, operation, toggleCaption};
    return *this;
}

Field& Field::with(const QString& button, FieldAction action, const QString& buttonCaption,
                   Generates generates) {
    buttons.push_back(SideButton{button, action, buttonCaption, generates});
    return *this;
}

Field& Field::showing(const QString& placeholderText) {
    placeholder = placeholderText;
    return *this;
}

Field& Field::typing(InputHint inputHint) {
    hint = inputHint;
    return *this;
}

Field& Field::inGroup(const QString& groupControl) {
    group = groupControl;
    return *this;
}

Field& Field::startsSection(const QString& title) {
    section = title;
    return *this;
}

// ---- checks ----

Check Check::empty(const QString& control, const QString& message) {
    return Check{Condition::Empty, control, {}, message, control};
}

Check Check::emailInvalid(const QString& control, const QString& message) {
    return Check{Condition::EmailInvalid, control, {}, message, control};
}

Check Check::dateInvalid(const QString& control, const QString& message) {
    return Check{Condition::DateInvalid, control, {}, message, control};
}

Check Check::sameText(const QString& control, const QString& other, Empty empty,
                      const QString& message, const QString& focus) {
    Check check{Condition::SameText, control, {}, message, focus};
    check.other = other;
    check.sameWhenEmpty = empty == Empty::IsSame;
    return check;
}

Check Check::dateAfter(const QString& later, const QString& earlier, const QString& message,
                       const QString& focus) {
    Check check{Condition::DateAfter, later, {}, message, focus};
    check.other = earlier;
    return check;
}

Check Check::custom(std::function<bool(const RecordEditor&)> holds, const QString& message,
                    const QString& focus) {
    return Check{Condition::Custom, {}, std::move(holds), message, focus};
}

// ---- statements ----

QString saveStatement(const EditorDescription& description, bool update) {
    QStringList columns;
    if (update) columns << description.keyColumn;
    for (const Field& field : description.fields) {
        if (!field.column.isEmpty()) columns << field.column;
    }
    for (const FixedValue& fixed : description.fixed) {
        columns << fixed.column;
    }
    return QStringLiteral("INSERT OR REPLACE INTO ") + description.table + QStringLiteral(" (") +
           quotedList(columns) + QStringLiteral(") VALUES(") + parameterList(columns) +
           QLatin1Char(')');
}

QString deleteStatement(const EditorDescription& description) {
    return QStringLiteral("DELETE FROM ") + description.table + QStringLiteral(" WHERE ") +
           description.keyColumn + QStringLiteral("=:") + description.keyColumn;
}

QVariantMap saveParameters(const EditorDescription& description, const QVariant& key,
                           const std::function<QString(const Field& field)>& fieldText,
                           const std::function<QString(const QString& text)>& encrypt) {
    // Every text is bound as text: an input never touched holds no text at
    // all, and is stored as the empty text like one typed and erased.
    const auto textOf = [&fieldText](const Field& field) {
        const QString given = fieldText(field);
        return given.isNull() ? QStringLiteral("") : given;
    };
    QVariantMap params;
    if (key.isValid() && !key.isNull()) {
        params.insert(QLatin1Char(':') + description.keyColumn, key);
    }
    for (const Field& field : description.fields) {
        if (field.column.isEmpty()) continue;
        const QString text = textOf(field);
        params.insert(QLatin1Char(':') + field.column, field.encrypted ? encrypt(text) : text);
    }
    for (const FixedValue& fixed : description.fixed) {
        params.insert(QLatin1Char(':') + fixed.column, fixed.value);
    }
    return params;
}

} // namespace tavrel

#include "screens/search_lines.h"

namespace tavrel {

std::optional<TemplateShape> readTemplateShape(const RunStatement& run, qint64 templateId) {
    const QList<QVariantMap> definition = run(definitionStatementFor(templateId), {});
    if (definition.isEmpty()) return std::nullopt;
    TemplateShape shape;
    for (int i = 1; i <= template_fields::kCount; ++i) {
        shape.titles << definition.front().value(template_fields::column(i)).toString();
    }
    const QList<QVariantMap> tables =
        run(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' "
                           "AND name='tmpl_secret'"),
            {});
    if (tables.isEmpty()) return shape;
    for (const QVariantMap& row : run(QString::fromLatin1(template_fields::kSecretFields),
                                      {{QStringLiteral(":TMPLID"), templateId}})) {
        shape.secret.insert(row.value(QStringLiteral("FIELD")).toInt());
    }
    return shape;
}

const TemplateShape* TemplateShapeCache::shape(qint64 templateId) {
    auto at = shapes_.find(templateId);
    if (at == shapes_.end())
        at = shapes_.emplace(templateId, readTemplateShape(run_, templateId)).first;
    return at->second ? &*at->second : nullptr;
}

} // namespace tavrel

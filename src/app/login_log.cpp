#include "app/login_log.h"

#include <QDateTime>

namespace tavrel {

QString attemptStamp(qint64 millis) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    const QDate day = at.date();
    const QTime time = at.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second());
}

} // namespace tavrel

#include "core/app/PendingScans.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

QHash<const QWidget*, QPointer<PendingScans>>& Lists() {
    static QHash<const QWidget*, QPointer<PendingScans>> lists;
    return lists;
}

}  // namespace

PendingScans::PendingScans(QObject* parent) : QObject(parent) {}

void PendingScans::append(const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return;
    m_codes << trimmed;
    emit changed();
}

QString PendingScans::takeFirst() {
    if (m_codes.isEmpty())
        return {};
    const QString code = m_codes.takeFirst();
    emit changed();
    return code;
}

void PendingScans::Attach(QWidget* window, PendingScans* list) {
    if (!Lists().contains(window))
        QObject::connect(window, &QObject::destroyed, window, [window] { Lists().remove(window); });
    Lists().insert(window, list);
}

PendingScans* PendingScans::Of(const QWidget* control) {
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (const auto it = Lists().constFind(w); it != Lists().cend() && *it)
            return *it;
    }
    return nullptr;
}

QString PendingScans::Waiting_Text(const QStringList& codes) {
    return QStringLiteral("还有扫描未录入：") + codes.join(u'、');
}

QString PendingScans::Refused_Text(const QStringList& codes) {
    return QStringLiteral("此处不能录入扫描：") + codes.join(u'、');
}

/*
 * Queues scanned codes first in, first out, and finds the queue for a control through one
 * process-wide map. Attach fills that map and Of reads it, so a window needs attaching before its
 * controls find a list. Changes to the codes emit changed, which lets a display follow them.
 */
#include "core/app/PendingScans.h"

#include "core/base/UserPrompts.h"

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
    // Removed before the signal, so slots already see the shortened list.
    const QString code = m_codes.takeFirst();
    emit changed();
    return code;
}

void PendingScans::Attach(QWidget* window, PendingScans* list) {
    // Connects once per window, even when its list is replaced; without the removal, a new widget
    // at the same address would inherit the entry.
    if (!Lists().contains(window))
        QObject::connect(window, &QObject::destroyed, window, [window] { Lists().remove(window); });
    Lists().insert(window, list);
}

PendingScans* PendingScans::Of(const QWidget* control) {
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // A destroyed list reads as null here, and the search goes on to the parent.
        if (const auto it = Lists().constFind(w); it != Lists().cend() && *it)
            return *it;
    }
    return nullptr;
}

QString PendingScans::Waiting_Text(const QStringList& codes) {
    return QStringLiteral("还有扫描未录入：") + codes.join(u'、');
}

QString PendingScans::Shown_Text(const QStringList& codes, qsizetype shown) {
    const QString text =
        QStringLiteral("待录入%1个：").arg(codes.size()) + codes.first(qMin(shown, codes.size())).join(u'、');
    return shown < codes.size() ? text + u"…" : text;
}

bool PendingScans::refuse(UserPrompts& prompts) const {
    if (m_codes.isEmpty())
        return false;
    prompts.message(Waiting_Text(m_codes));
    return true;
}

QString PendingScans::With_Code(const QString& message, const QString& code) {
    const qsizetype end = message.indexOf(u'\n');
    if (end < 0)
        return message + u'\n' + code;
    // mid(end) keeps the line break: "A\nB" with code 7 gives "A\n7\nB".
    return message.left(end) + u'\n' + code + message.mid(end);
}

QString PendingScans::Refused_Text(const QStringList& codes) {
    return QStringLiteral("此处不能录入扫描：") + codes.join(u'、');
}

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class UserPrompts;

// The scans that a box or a number box left out of a window, in the order scanned. The window
// that owns the list shows it and enters it from the front; nothing else empties it. The keyboard
// rules hand each scan left out to the list of the window it was scanned in (Of).
class PendingScans : public QObject {
    Q_OBJECT
public:
    explicit PendingScans(QObject* parent = nullptr);

    const QStringList& codes() const { return m_codes; }
    bool isEmpty() const { return m_codes.isEmpty(); }
    QString first() const { return m_codes.value(0); }
    void append(const QString& code);
    QString takeFirst();

    // `window` (an embedded page or a dialog) keeps the scans left out of it in `list`: its own,
    // or its owner's lent to it (the payment window's scans belong to the sale it pays).
    static void Attach(QWidget* window, PendingScans* list);
    // The list of the window `control` is in: the nearest widget up to its window that has one;
    // null when that window has none.
    static PendingScans* Of(const QWidget* control);
    // The one refusal of a command while scans wait: "还有扫描未录入：6901001、6901002".
    static QString Waiting_Text(const QStringList& codes);
    // The list as the window shows it: "待录入3个：6901001、6901002…", the first `shown` codes.
    static QString Shown_Text(const QStringList& codes, qsizetype shown);
    // A command that would leave the scans behind: when any wait, tells Waiting_Text and answers
    // true (refused).
    bool refuse(UserPrompts& prompts) const;
    // A scan left out of a window that cannot enter it: "此处不能录入扫描：6901001".
    static QString Refused_Text(const QStringList& codes);
    // A message about a scan that waited, its code on a line of its own under the message's
    // first line.
    static QString With_Code(const QString& message, const QString& code);

signals:
    void changed();

private:
    QStringList m_codes;
};

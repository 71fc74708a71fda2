#pragma once

#include <QString>
#include <QStringList>

// The lines of a text: CR LF, LF and CR each end a line; a final line break adds no empty line.
inline QStringList Split_Text_Lines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (t.endsWith(u'\n') || t.isEmpty())
        lines.removeLast();
    return lines;
}

/*
 * Follows a growing output file: fresh() reads the bytes added since its last call and turns the
 * complete tagged lines into prompts.
 */
#include "PromptLog.h"

#include <QFile>

void PromptLog::follow(const QString& file) {
    m_file = file;
    m_offset = 0;
    m_partial.clear();
}

QList<Prompt> PromptLog::fresh() {
    QList<Prompt> out;
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(m_offset))
        return out;
    const QByteArray bytes = f.readAll();
    m_offset += bytes.size();
    m_partial += bytes;
    // Output can stop in the middle of a line. What follows the last newline waits in m_partial
    // for the next call.
    const qsizetype end = m_partial.lastIndexOf('\n');
    if (end < 0)
        return out;
    const QByteArray whole = m_partial.left(end);
    m_partial.remove(0, end + 1);
    static const QByteArray tag = "shoppos.prompts: ";
    for (const QByteArray& line : whole.split('\n')) {
        const qsizetype at = line.indexOf(tag);
        if (at < 0)
            continue;
        const QStringList parts = QString::fromUtf8(line.mid(at + tag.size())).split(u'|');
        if (parts.size() < 3)
            continue;
        // The text may contain the separator itself: "question|Sale|a|b" gives the text "a|b".
        out << Prompt{parts.at(0), parts.at(1), parts.mid(2).join(u'|')};
    }
    return out;
}

#pragma once

#include <QList>
#include <QString>

// What the program told and asked, read from its output (the "shoppos.prompts" lines):
// message, question, input, and the answers.
struct Prompt {
    QString kind;  // message, closed, question, input, answer
    QString caption;
    QString text;
    QString line() const { return kind + u' ' + caption + QStringLiteral(": ") + text; }
};

class PromptLog {
public:
    // Starts reading a program's output file from its beginning.
    void follow(const QString& file);
    // The prompt lines written since the last call.
    QList<Prompt> fresh();

private:
    QString m_file;
    qint64 m_offset = 0;
    QByteArray m_partial;
};

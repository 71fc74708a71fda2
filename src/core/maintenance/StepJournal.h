#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A small record beside the database of the step a long file operation (a restore, a backup)
// has reached, so that the next start can finish or undo an operation that was interrupted.
// Every record is written whole and reaches the disk before the step it announces runs.
// The entry every journal has: the step reached.
inline const QString Journal_Step = QStringLiteral("Step");

class StepJournal {
public:
    explicit StepJournal(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    bool exists() const;
    QString value(const QString& key) const;
    // Writes the given entries (the others kept); false with the reason when it cannot.
    bool record(const QList<QPair<QString, QString>>& entries, QString* error = nullptr);
    // The operation ended: the record goes, durably.
    void remove();

private:
    QString m_path;
};

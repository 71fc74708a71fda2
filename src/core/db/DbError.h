#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A database step that failed. Thrown inside postings, where the transaction guard turns it
// into a rollback, and caught at the top of the event loop otherwise.
class DbError : public std::runtime_error {
public:
    explicit DbError(QString message, QSqlError sqlError = QSqlError(), bool outcomeUnknown = false)
        : std::runtime_error(message.toStdString()),
          m_message(std::move(message)),
          m_sqlError(std::move(sqlError)),
          m_outcomeUnknown(outcomeUnknown) {}

    const QString& message() const { return m_message; }
    const QSqlError& sqlError() const { return m_sqlError; }
    // Another transaction changed the same row first (Firebird's update conflict or deadlock).
    bool isUpdateConflict() const;
    // The connection to the database is gone (network down, server stopped, the attachment
    // ended from outside): a step that failed so may or may not have reached the database.
    bool isConnectionLost() const;
    // The connection was lost while the step's commit was under way: it may or may not be
    // stored, and running it again could store it twice.
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    // The statement that failed, when a statement did (what an update conflict was met on).
    const QString& statement() const { return m_statement; }
    void setStatement(const QString& sql) { m_statement = sql; }

private:
    QString m_message;
    QSqlError m_sqlError;
    bool m_outcomeUnknown = false;
    QString m_statement;
};

bool isUpdateConflict(const QSqlError& error);
bool isConnectionLost(const QSqlError& error);

// The error as a user reads it: a Chinese sentence for the engine errors that bad input
// causes (a value too long for its column, a value that must be unique) or a lost connection,
// followed by the engine's own text.
QString Engine_Error_Text(const DbError& error);

// The error as the top of the event loop shows it: its message when that begins with a
// sentence of the program's, else Engine_Error_Text. The driver's words never come first.
QString Shown_Error_Text(const DbError& error);

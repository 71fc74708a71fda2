#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A database step that failed. Thrown inside postings, where the transaction guard turns it
// into a rollback, and caught at the top of the event loop otherwise.
class DbError : public std::runtime_error {
public:
    explicit DbError(QString message, QSqlError sqlError = QSqlError())
        : std::runtime_error(message.toStdString()),
          m_message(std::move(message)),
          m_sqlError(std::move(sqlError)) {}

    const QString& message() const { return m_message; }
    const QSqlError& sqlError() const { return m_sqlError; }
    // Another transaction changed the same row first (Firebird's update conflict or deadlock).
    bool isUpdateConflict() const;
    // The connection to the database is gone (network down, server stopped, the attachment
    // ended from outside): a step that failed so may or may not have reached the database.
    bool isConnectionLost() const;

private:
    QString m_message;
    QSqlError m_sqlError;
};

bool isUpdateConflict(const QSqlError& error);
bool isConnectionLost(const QSqlError& error);

// The error as a user reads it: a Chinese sentence for the engine errors that bad input
// causes (a value too long for its column, a value that must be unique), followed by the
// engine's own text.
QString Engine_Error_Text(const DbError& error);

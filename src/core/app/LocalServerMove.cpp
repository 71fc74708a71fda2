#include "core/app/LocalServerMove.h"

#include "core/db/Database.h"
#include "core/db/ServerProbe.h"

#include <QApplication>
#include <QThread>

LocalServerMove::LocalServerMove(Database& db, QObject* parent) : QObject(parent), m_db(db) {
    m_timer.setInterval(Check_Ms);
    connect(&m_timer, &QTimer::timeout, this, &LocalServerMove::check);
    m_timer.start();
}

void LocalServerMove::check() {
    if (m_db.localMode() == Database::LocalMode::EmbeddedOnly || !m_db.settings().ip.trimmed().isEmpty()) {
        m_timer.stop();
        return;
    }
    if (!m_db.isOpen() || !m_db.isEmbedded())
        return;
    if (!Server_Port_Answers(QStringLiteral("127.0.0.1"), m_db.target().port, 300)) {
        m_refused = false;
        return;
    }
    // Nothing waits for an answer (the event loop of a dialog, a message, the payment window),
    // so that no step is under way on the connection.
    const auto idle = [] {
        return !QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() <= 1;
    };
    if (m_refused || !idle())
        return;
    bool retry = false;
    QString error;
    if (m_db.moveToLocalServer(idle, &retry, &error)) {
        qInfo("The database is opened through the server on this computer now.");
        return;
    }
    if (!retry) {
        m_refused = true;
        qWarning("The server on this computer cannot open the database: %s", qPrintable(error));
    }
}

#include "core/app/LocalServerMove.h"

#include "core/db/Database.h"

#include <QApplication>
#include <QThread>

#include <mutex>
#include <thread>

struct LocalServerMove::Trial {
    std::mutex mutex;
    LocalServerMove* owner = nullptr;  // none once the move is gone
};

namespace {

// Nothing waits for an answer (the event loop of a dialog, a message, the payment window), so
// that no step is under way on the connection.
bool idle() {
    return !QApplication::activeModalWidget() && QThread::currentThread()->loopLevel() <= 1;
}

}  // namespace

LocalServerMove::LocalServerMove(Database& db, QObject* parent)
    : QObject(parent), m_db(db), m_trial(std::make_shared<Trial>()) {
    m_trial->owner = this;
    m_timer.setInterval(Check_Ms);
    connect(&m_timer, &QTimer::timeout, this, &LocalServerMove::check);
    m_timer.start();
}

LocalServerMove::~LocalServerMove() {
    const std::lock_guard lock(m_trial->mutex);
    m_trial->owner = nullptr;
}

void LocalServerMove::check() {
    if (m_db.localMode() == Database::LocalMode::EmbeddedOnly || !m_db.settings().ip.trimmed().isEmpty()) {
        m_timer.stop();
        return;
    }
    if (!m_db.isOpen() || !m_db.isEmbedded()) {
        m_ready = false;
        return;
    }
    if (m_ready) {
        move();
        return;
    }
    if (m_asking)
        return;
    m_asking = true;
    const Database::Target target = m_db.target();
    const bool ask = !m_refused;
    std::thread([trial = m_trial, port = target.port, file = target.file, ask] {
        Answer a;
        a.portAnswers = Server_Port_Answers(QStringLiteral("127.0.0.1"), port, 300);
        if (a.portAnswers && ask) {
            a.asked = true;
            a.probe = Probe_Server_Database(QStringLiteral("localhost"), port, file, Connect_Timeout_Seconds,
                                            false);
        }
        const std::lock_guard lock(trial->mutex);
        if (LocalServerMove* owner = trial->owner)
            QMetaObject::invokeMethod(
                owner, [owner, a] { owner->answered(a); }, Qt::QueuedConnection);
    }).detach();
}

void LocalServerMove::answered(const Answer& a) {
    m_asking = false;
    if (!a.portAnswers) {
        m_refused = false;
        return;
    }
    if (!a.asked)
        return;
    // A server refused only because this program holds the file can open it.
    if (a.probe.ok || a.probe.inUse) {
        m_ready = true;
        move();
        return;
    }
    // Still starting, or silent: asked again at the next check.
    if (a.probe.network)
        return;
    m_refused = true;
    qWarning("The server on this computer cannot open the database: %s", qPrintable(a.probe.engineText));
}

void LocalServerMove::move() {
    if (!m_db.isOpen() || !m_db.isEmbedded()) {
        m_ready = false;
        return;
    }
    if (!idle())
        return;
    // Whatever comes of it, the server is asked again before another move.
    m_ready = false;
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

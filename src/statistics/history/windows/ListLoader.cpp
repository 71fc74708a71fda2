#include "statistics/history/windows/ListLoader.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"

#include <QThread>
#include <QUuid>

ListLoader::ListLoader(const Database& like, Read read, QObject* parent) : QObject(parent) {
    m_thread = QThread::create([this, &like, read = std::move(read)] {
        Database worker(QStringLiteral("list-loader-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!worker.openLike(like))
            return;
        try {
            m_entries = read(worker);
            m_ok = true;
        } catch (const DbError&) {
            m_entries.clear();
        }
        worker.close();
    });
    // Runs in this object's thread once the read has ended; the entries are no longer touched
    // by the reader then.
    connect(m_thread, &QThread::finished, this, [this] {
        if (m_ok)
            emit loaded(m_entries);
        m_entries.clear();
    });
    m_thread->start(QThread::LowPriority);
}

ListLoader::~ListLoader() {
    m_thread->wait();
    delete m_thread;
}

bool ListLoader::isLoading() const {
    return m_thread->isRunning();
}

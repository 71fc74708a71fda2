#include "core/db/EmbeddedEngine.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

#include <firebird/Interface.h>
#include <ibase.h>

namespace {

void pointLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QFileInfo systemLock(QStringLiteral("/tmp/firebird"));
    if (!systemLock.exists() || systemLock.isWritable())
        return;
    const QString own = QDir::tempPath() + QStringLiteral("/firebird-") +
                        qEnvironmentVariable("USER", QStringLiteral("user"));
    QDir().mkpath(own);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
}

// The client library lets go of the embedded engine a minute after the last attachment or
// service it served has ended, from a timer thread of its own: the engine is shut down and
// unloaded. An engine once shut down refuses every later attachment of the program with
// "connection shutdown" (it cannot be started again while the program runs), and unloading it
// beside the program's threads was seen corrupting the heap. A host till that works through
// the server uses the engine only for side jobs such as the fix-up of a copy, minutes or hours
// apart, so the engine is held from its first use: one instance of it taken from the client's
// plugin manager keeps it in use. The client's own shutdown (at the program's end, wherever it
// is started from) waits for every engine instance to be given back: this one is given back
// as the shutdown begins.
class EngineHold {
public:
    EngineHold() {
        Firebird::IMaster* master = Firebird::fb_get_master_interface();
        Firebird::IStatus* status = master->getStatus();
        Firebird::CheckStatusWrapper wrapper(status);
        if (Firebird::IPluginSet* engines = master->getPluginManager()->getPlugins(
                &wrapper, Firebird::IPluginManager::TYPE_PROVIDER, "Engine12", nullptr)) {
            m_engine = engines->getPlugin(&wrapper);
            engines->release();
        }
        status->dispose();
        if (!m_engine) {
            qWarning("The embedded database engine could not be held.");
            return;
        }
        ISC_STATUS_ARRAY callbackStatus{};
        if (fb_shutdown_callback(callbackStatus, giveBack, fb_shut_preproviders, this) != 0) {
            // Without the callback the client's shutdown would wait for ever: not held.
            release();
            qWarning("The embedded database engine could not be held.");
        }
    }
    ~EngineHold() { release(); }
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;

private:
    static int giveBack(const int, const int, void* hold) {
        static_cast<EngineHold*>(hold)->release();
        return 0;
    }
    void release() {
        if (Firebird::IPluginBase* engine = m_engine.exchange(nullptr))
            Firebird::fb_get_master_interface()->getPluginManager()->releasePlugin(engine);
    }

    std::atomic<Firebird::IPluginBase*> m_engine{nullptr};
};

}  // namespace

void prepareEmbeddedEngine() {
    pointLockFolder();
    static EngineHold hold;
}

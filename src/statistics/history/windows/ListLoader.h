#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class Database;
class QThread;

// Reads a long filter list (a catalogue of hundreds of thousands of items) on a connection of
// its own, so that the window shows its first search meanwhile. `loaded` is emitted in the
// window's thread once the list is read; nothing is emitted when it cannot be read.
class ListLoader : public QObject {
    Q_OBJECT
public:
    using Read = std::function<QStringList(const Database&)>;
    ListLoader(const Database& like, Read read, QObject* parent = nullptr);
    // Waits for the read to end.
    ~ListLoader() override;

    bool isLoading() const;

signals:
    void loaded(const QStringList& entries);

private:
    QThread* m_thread;
    QStringList m_entries;
    bool m_ok = false;
};

#pragma once

#include "pos_devices/devices/RawPrintJob.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QTest>

#include <algorithm>

// Reads back what a test queue printed. The capture backend of scripts/cups-test-setup.sh
// writes each finished job of queue Q to $POS_CUPS_CAPTURE/Q/<job id>.job.
class CupsCapture {
public:
    explicit CupsCapture(QString queue)
        : m_queue(std::move(queue)), m_dir(qEnvironmentVariable("POS_CUPS_CAPTURE") + u'/' + m_queue) {
        const QStringList existing = jobFiles();
        m_seen = QSet<QString>(existing.begin(), existing.end());
    }

    const QString& queue() const { return m_queue; }

    // Every job the queue received since the last call: a marker job is sent after them and,
    // as a queue prints its jobs in order, the jobs before the marker are all there were.
    // Empty with a failed check when the marker does not arrive.
    QList<QByteArray> jobs() {
        const QByteArray marker = "pos-test-marker-" + QByteArray::number(++m_markers);
        const QString error = RawPrintJob::send(m_queue, QStringLiteral("marker"), marker);
        if (!error.isEmpty()) {
            qWarning("marker job refused: %s", qPrintable(error));
            return {};
        }
        QList<QByteArray> found;
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            for (const QString& file : jobFiles()) {
                if (m_seen.contains(file))
                    continue;
                QFile f(m_dir + u'/' + file);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                m_seen.insert(file);
                const QByteArray bytes = f.readAll();
                if (bytes == marker)
                    return found;
                found.append(bytes);
            }
            QTest::qWait(50);
        }
        qWarning("no marker job arrived in %s", qPrintable(m_dir));
        return {QByteArray("<marker missing>")};
    }

private:
    QStringList jobFiles() const {
        QStringList files = QDir(m_dir).entryList({QStringLiteral("*.job")}, QDir::Files);
        std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            return a.section(u'.', 0, 0).toLongLong() < b.section(u'.', 0, 0).toLongLong();
        });
        return files;
    }

    QString m_queue;
    QString m_dir;
    QSet<QString> m_seen;
    int m_markers = 0;
};

#pragma once

#include "core/db/Database.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>

// The shop the checkout tool (pos_checkout_tool) sells from, for the tests of several tills.
namespace TillShop {

inline const int Start_Stock = 10000;
inline const int Start_Balance = 100000;

// The shop every till sells from: 20 items, 5 members with stored value, 3 gift cards (or as
// many items and members as given).
inline void stockTheShop(Database& db, int items = 20, int members = 5) {
    for (int id = 1; id <= items; ++id)
        db.exec(QStringLiteral(
                    "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA, KU_CUN_SHU_LIANG, "
                    "XIAO_SHOU_SHU_LIANG) VALUES (?, ?, ?, ?, ?, 0)"),
                {id, QStringLiteral("69%1").arg(id, 5, 10, QLatin1Char('0')),
                 QStringLiteral("商品%1").arg(id), 10 + id, Start_Stock});
    for (int id = 1; id <= members; ++id)
        db.exec(QStringLiteral("INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, JIN_E, JI_FEN, XIAO_FEI_CI_SHU, "
                               "XIAO_FEI_JIN_E) VALUES (?, ?, ?, 0, 0, 0)"),
                {id, QStringLiteral("M%1").arg(id, 3, 10, QLatin1Char('0')), Start_Balance});
    for (int id = 1; id <= 3; ++id)
        db.exec(QStringLiteral("INSERT INTO LI_PIN_KA_BIAO (ID, KA_HAO, JIN_E) VALUES (?, ?, ?)"),
                {id, QStringLiteral("G%1").arg(id, 3, 10, QLatin1Char('0')), Start_Balance});
}

// The checkout tool: a till posting random sales with the program's own posting code.
inline QString checkoutTool() {
    return qEnvironmentVariable("POS_CHECKOUT_TOOL");
}

// A checkout tool posting sales beside the test's own work until the test has done enough of
// it and the till has posted at least a given number: the two overlap however fast either is.
class PostingTill {
public:
    PostingTill(const QString& file, int seed) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(checkoutTool(), {QStringLiteral("post"), QStringLiteral("127.0.0.1"), file,
                                         QString::number(seed), QStringLiteral("0")});
    }
    ~PostingTill() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(60000);
        }
    }
    bool started() { return m_process.waitForStarted(60000); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // The sales posted so far (the tool prints the count after each).
    int posted() {
        m_process.waitForReadyRead(0);
        m_output += m_process.readAll();
        const int end = int(m_output.lastIndexOf('\n'));
        const int start = int(m_output.lastIndexOf('\n', end - 1)) + 1;
        return end > 0 ? m_output.mid(start, end - start).toInt() : 0;
    }
    // Tells the tool to stop after the sale it is posting; true when it then ends well, with
    // the sales it posted in `posted`. Its output in `output`.
    bool stop(int* posted, QByteArray* output) {
        m_process.closeWriteChannel();
        const bool ended = m_process.waitForFinished(120000);
        m_output += m_process.readAll();
        *output = m_output;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("posted (\\d+) again")).match(QString::fromLatin1(m_output));
        *posted = m.hasMatch() ? m.captured(1).toInt() : -1;
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 &&
               m.hasMatch();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

}  // namespace TillShop

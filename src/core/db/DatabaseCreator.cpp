/*
 * Builds a new shop database and, on a station's first start, puts it in place as the default
 * file. ensureDefaultDatabase leads the work: createDatabase makes an empty file under a temporary
 * name, a Database connection opens it, installSchema fills it, and a rename gives it its final
 * name. The order matters, because the starting rows need the script's tables and the rename needs
 * a closed, complete file. Failures inside installSchema travel as DbError and become a message
 * and false in ensureDefaultDatabase, while the functions that call the engine directly report
 * through their error argument.
 */
#include "core/db/DatabaseCreator.h"

#include "core/db/EmbeddedEngine.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <ibase.h>

// The schema script and default texts live in this library's resources.
static void initCoreDbResources() {
    // The macro declares a function of the global namespace, so this helper has to stay outside
    // the anonymous namespace below.
    Q_INIT_RESOURCE(core_db);
}

namespace {

// A missing resource throws DbError, so ensureDefaultDatabase handles it like a failed statement:
// message, temporary file removed, false.
QString resourceText(const QString& name) {
    initCoreDbResources();
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("缺少资源文件：") + name);
    return QString::fromUtf8(f.readAll());
}

// Splits a script by lines, not by a real SQL parser. A statement ends only where a line ends with
// ';', so a ';' in the middle of a line does not split, and text after the last such line is not
// returned. Each statement in the script must therefore close with ';' at the end of a line, with
// no comment behind it.
QStringList statements(const QString& script) {
    QStringList result;
    QString current;
    for (const QString& line : script.split(u'\n')) {
        const QString t = line.trimmed();
        // Lines that begin with "--" are dropped even inside a statement; blank lines are dropped
        // only between statements.
        if (t.startsWith(u"--") || (t.isEmpty() && current.isEmpty()))
            continue;
        current += line + u'\n';
        if (t.endsWith(u';')) {
            // Trimming first makes ';' the last character, so chop removes exactly that: "DROP
            // TABLE A;\n" becomes "DROP TABLE A".
            current = current.trimmed();
            current.chop(1);
            result << current;
            current.clear();
        }
    }
    return result;
}

// Column names of YUAN_GONG_BIAO, each set to 1 for the administrator. They go into the INSERT as
// they stand, before SchemaUpgrade runs, so a name added here must already be a column after
// schema.sql.
const char* const Rights[] = {
    "Q_XIAO_SHOU_KAI_DAN",  "Q_XIU_GAI_JIA_GE",       "Q_XIU_GAI_ZHE_KOU",         "Q_XIU_GAI_SHU_LIANG",
    "Q_TUI_HUO_HUAN_HUO",   "Q_SHE_WEI_ZENG_PIN",     "Q_SHANG_PIN_MIAN_SHUI",     "Q_SHANG_PIN_GUAN_LI",
    "Q_HUI_YUAN_GUAN_LI",   "Q_YUAN_GONG_GUAN_LI",    "Q_GONG_YING_SHANG_GUAN_LI", "Q_JIN_HUO_GUAN_LI",
    "Q_SHU_XING_GUAN_LI",   "Q_MEI_RI_MING_XI",       "Q_CHONG_JI_CHA_XUN",        "Q_SHU_JU_BEI_FEN",
    "Q_SHU_JU_HUAN_YUAN",   "Q_SHU_JU_CHU_SHI_HUA",   "Q_XI_TONG_SHE_ZHI",         "Q_RUAN_JIAN_SHENG_JI",
    "Q_YOU_HUI_MA_GUAN_LI", "Q_LI_PIN_KA_GUAN_LI",    "Q_SHUI_LV_GUAN_LI",         "Q_KU_CUN_YI_DONG",
    "Q_KU_CUN_PAN_DIAN",    "Q_XIAO_SHOU_QIAN_ZHANG", "Q_QIAN_ZHANG_XIAO_SHOU",    "Q_YING_SHOU_GUAN_LI",
    "Q_SHOU_YIN_JIAO_BAN",  "Q_JIAO_BAN_GUAN_LI",     "Q_XIU_GAI_ZONG_JI",         "Q_SHOU_ZHI_JI_LU",
    "Q_DIAN_PU_RI_JI"};

void insertStartingRows(Database& db) {
    const QDateTime now = db.Server_Now();
    db.exec(QStringLiteral("INSERT INTO GONG_SI_XIN_XI_BIAO (MING_CHENG) VALUES (?)"), {QString()});
    db.exec(
        QStringLiteral("INSERT INTO SHOU_YIN_TAI_SHE_ZHI_BIAO (JI_FEN_BI, ZHE_KOU_LEI_XING, "
                       "LEI_JI_SHU_LIANG, DA_KAI_QIAN_XIANG, "
                       "DA_YIN_XIAO_PIAO, DI_YU_JIN_JIA, XIAN_JIN_DENG_YING_FU, ZHI_NENG_TI_SHI, "
                       "XIU_GAI_RI_QI, HUI_YUAN_TOU_ZHI, "
                       "FU_SHU_XIAO_SHOU, XIAN_SHI_LIE_BIAO, HUI_YUAN_JIA_GE_LEI_XING, MO_LING_LEI_XING) "
                       "VALUES (1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO SHUI_LV_SHE_ZHI_BIAO (SHUI_LV_MO_SHI) VALUES (0)"));
    // The same text fills both the template in use and the default one, so the two start out
    // equal.
    const QString receiptTemplate = resourceText(QStringLiteral(":/resources/receipt_template.txt"));
    db.exec(QStringLiteral(
                "INSERT INTO XIAO_PIAO_SHE_ZHI_BIAO (XIAO_PIAO_BIAO_TI, DI_BU_WEN_BEN, XIAO_PIAO_MO_BAN, "
                "MO_REN_MO_BAN) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("[店铺名称]"), QStringLiteral("谢谢惠顾，欢迎再次光临！"), receiptTemplate,
             receiptTemplate});
    db.exec(
        QStringLiteral("INSERT INTO DA_YIN_JI_SHE_ZHI_BIAO (QI_YONG, QU_DONG_DA_YIN, DA_YIN_JI, RAW_MO_SHI, "
                       "DUAN_KOU_DA_YIN, DUAN_KOU, CE_SHI_WEN_BEN) VALUES (0, 1, ?, 0, 0, ?, ?)"),
        {QString(), QStringLiteral("LPT1"), QStringLiteral("打印测试 1234567890")});
    db.exec(QStringLiteral(
                "INSERT INTO QIAN_XIANG_SHE_ZHI_BIAO (QI_YONG, QU_DONG_DA_KAI, DA_YIN_JI, COMAND1, COMAND2, "
                "COMAND3, COMAND4, COMAND5, DUAN_KOU_DA_KAI, DUAN_KOU, SCOMAND1, SCOMAND2, SCOMAND3, "
                "SCOMAND4, SCOMAND5, QIAN_XIANG_KA_DA_KAI, QIAN_XIANG_KA_WEN_JIAN) "
                "VALUES (0, 1, ?, '27', '112', '0', '60', '255', 0, 'LPT1', '27', '112', '0', '60', "
                "'255', 0, ?)"),
            {QString(), QString()});
    db.exec(
        QStringLiteral("INSERT INTO XIAN_SHI_PING_SHE_ZHI_BIAO (QI_YONG, DUAN_KOU, BO_TE_LV, CE_SHI_WEN_BEN) "
                       "VALUES (0, 'COM1', '2400', ?)"),
        {QStringLiteral("88.88")});
    db.exec(QStringLiteral(
        "INSERT INTO TIAO_MA_CHENG_SHE_ZHI_BIAO (QI_YONG, JIN_E_MA, ZHONG_LIANG_MA, BIAO_SHI_MA, "
        "TIAO_MA_WEI_SHU, JIN_E_ZHONG_LIANG_WEI_SHU, ZHENG_SHU_WEI_SHU, XIAO_SHU_WEI_SHU, "
        "SUI_JI_MA_WEI_SHU) VALUES (0, 1, 0, '88', 5, 5, 3, 2, 1)"));
    // One column holds a whole list, one entry per line: {"男", "女"} is stored as "男\r\n女".
    const auto lines = [](std::initializer_list<const char*> entries) {
        QStringList l;
        for (const char* e : entries)
            l << QString::fromUtf8(e);
        return l.join(QStringLiteral("\r\n"));
    };
    // The values are matched to the columns by position alone; an empty QString keeps the place of
    // a list that starts without entries.
    db.exec(QStringLiteral(
                "INSERT INTO SHU_XING_BIAO (DAN_WEI, GUI_GE, LEI_BIE, PIN_PAI, YAN_SE, CHI_MA, CHAN_DI, "
                "CAI_ZHI, LEI_XING, ZHI_WU, SHENG_FEN, CHENG_SHI, GUO_JIA, XING_BIE, GONG_SI_MING_CHENG, "
                "SHOU_YIN_TAI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {lines({"个", "件", "包", "瓶", "盒", "袋", "箱", "千克", "斤", "克", "米", "双", "套"}),
             QString(), lines({"食品", "饮料", "日用品", "烟酒", "生鲜", "文具", "服装"}), QString(),
             lines({"红", "黄", "蓝", "绿", "白", "黑"}), lines({"S", "M", "L", "XL", "XXL"}),
             lines({"中国"}), QString(), lines({"普通会员", "银卡会员", "金卡会员"}),
             lines({"店长", "收银员", "营业员", "仓管员"}), QString(), QString(), lines({"中国"}),
             lines({"男", "女"}), QString(), lines({"1"})});
    QStringList rightColumns;
    QStringList marks;
    for (const char* r : Rights) {
        rightColumns << QString::fromLatin1(r);
        marks << QStringLiteral("1");
    }
    // Column names cannot be bound as parameters, so the rights and their "1" marks are joined
    // into the text. Both lists grow in the same loop and so keep the same length.
    db.exec(QStringLiteral("INSERT INTO YUAN_GONG_BIAO (ID, SHI_JIAN, DAI_MA, XING_MING, MI_MA, ZHUANG_TAI, "
                           "YONG_JIN_LV, ZHE_KOU_LV, %1) VALUES (?, ?, 'admin', ?, '946', 1, 0, 100, %2)")
                .arg(rightColumns.join(u','), marks.join(u',')),
            {db.Next_Generator_Id(QStringLiteral("YUAN_GONG_BIAO")), now, QStringLiteral("管理员")});
}

// The engine's messages of a failed call.
QString statusText(const ISC_STATUS* status) {
    char buffer[512];
    const ISC_STATUS* vector = status;
    QString text;
    // Each call writes one message and moves vector on to the next; it returns 0 when none is
    // left.
    while (fb_interpret(buffer, sizeof buffer, &vector))
        text += QString::fromLocal8Bit(buffer) + u'\n';
    return text.trimmed();
}

}  // namespace

namespace DatabaseCreator {

bool createDatabase(const QString& file, QString* error) {
    prepareEmbeddedEngine();
    QString path = QFileInfo(file).absoluteFilePath();
    // The path stands inside a quoted SQL literal, so a quote in it is doubled: /shop/o'neil.db
    // becomes /shop/o''neil.db.
    path.replace(u'\'', u"''"_qs);
    const QByteArray sql = QStringLiteral(
                               "CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 16384 "
                               "DEFAULT CHARACTER SET UTF8")
                               .arg(path, Db_Credentials::User, Db_Credentials::Password)
                               .toUtf8();
    const KeepSignalHandlers keep;
    ISC_STATUS_ARRAY status{};
    isc_db_handle dbHandle = 0;
    isc_tr_handle trHandle = 0;
    // A nonzero result means failure. The length 0 tells the engine that the text ends at its null
    // byte.
    if (isc_dsql_execute_immediate(status, &dbHandle, &trHandle, 0, sql.constData(), SQL_DIALECT_V6,
                                   nullptr)) {
        if (error)
            *error = QStringLiteral("创建数据库失败：") + statusText(status);
        return false;
    }
    // CREATE DATABASE leaves its creator attached; detaching frees the file for the connection
    // that fills it.
    isc_detach_database(status, &dbHandle);
    return true;
}

bool setForcedWrites(const QString& file, bool on, QString* error) {
    prepareEmbeddedEngine();
    // The parameter block is a version byte followed by entries of tag, length and value. The
    // length takes one byte, so a value may have at most 255 bytes; the write switch has length 1
    // and value 1 or 0.
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), Db_Credentials::User.toUtf8());
    add(char(isc_dpb_password), Db_Credentials::Password.toUtf8());
    add(char(isc_dpb_force_write), QByteArray(1, char(on ? 1 : 0)));
    const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    const KeepSignalHandlers keep;
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    // Attaching with this block is what changes the setting. It is stored in the database, so
    // later attachments find it.
    if (isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.constData())) {
        if (error)
            *error = QStringLiteral("无法设置数据库的强制写入：") + statusText(status);
        return false;
    }
    isc_detach_database(status, &handle);
    return true;
}

void installSchema(Database& db) {
    // The schema statements between two writes of rows go in together, in one commit.
    static const QRegularExpression schemaStatement(QStringLiteral("^(CREATE|ALTER|DROP|RECREATE)\\s"),
                                                    QRegularExpression::CaseInsensitiveOption);
    QStringList schema;
    for (const QString& statement : statements(resourceText(QStringLiteral(":/resources/db/schema.sql")))) {
        if (schemaStatement.match(statement).hasMatch()) {
            schema << statement;
            continue;
        }
        // A row statement may need tables gathered just before it, so those are run first. CREATE
        // A, CREATE B, INSERT, CREATE C runs as A and B together, the INSERT, then C. The list is
        // empty when two row statements follow each other.
        Run_Schema_Statements(db, schema);
        schema.clear();
        db.exec(statement);
    }
    // Runs the schema statements left after the last row statement.
    Run_Schema_Statements(db, schema);
    runPosting(db, [&] { insertStartingRows(db); });
    SchemaUpgrade(db).run();
}

// Settings that report a problem do not count as a first start, so no new database is made because
// of them.
bool isFirstStart(const StationPaths& paths, const ConnectionSettings& settings) {
    return !settings.written && settings.problem.isEmpty() && settings.isDefaultFile(paths) &&
           !QFileInfo::exists(settings.file);
}

bool ensureDefaultDatabase(const StationPaths& paths, const ConnectionSettings& settings, QString* error) {
    // True here means that nothing had to be done, not that a database exists.
    if (!isFirstStart(paths, settings))
        return true;
    // Built under a temporary name, so a failed creation never leaves a half-made data.db.
    const QString temp = settings.file + QStringLiteral(".new");
    // A leftover from an interrupted run would make CREATE DATABASE fail, since it does not
    // overwrite a file.
    QFile::remove(temp);
    if (!createDatabase(temp, error)) {
        QFile::remove(temp);
        return false;
    }
    try {
        Database db(QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        db.setLocalMode(Database::LocalMode::EmbeddedOnly);
        // Only this copy points at the temporary file; the caller's settings keep the final path
        // for the rename.
        ConnectionSettings s = settings;
        s.file = temp;
        if (!db.open(s, error)) {
            QFile::remove(temp);
            return false;
        }
        installSchema(db);
        // Closed before the rename, as Windows does not rename a file that is held open.
        db.close();
    } catch (const DbError& e) {
        if (error)
            *error = QStringLiteral("创建数据库失败：") + e.message();
        QFile::remove(temp);
        return false;
    }
    // QFile::rename never overwrites, so if a data.db has appeared meanwhile, it stays and the new
    // file is dropped.
    if (!QFile::rename(temp, settings.file)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("无法保存数据库文件：") + settings.file;
        return false;
    }
    return true;
}

}  // namespace DatabaseCreator

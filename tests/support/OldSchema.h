#pragma once

#include "core/db/Database.h"
#include "core/db/PostingTurn.h"

#include <QMap>
#include <QSqlQuery>
#include <QStringList>

// Takes away what records the member of stored rows, as an older version of the program left
// the database: the member's id on the sold lines and payment rows (the points exchange table's
// with `exchanges`) and the trigger that records it on a member's deletion. What the ids held is
// lost: the rows are then as that version stored them. (When a member got its card, which
// that version did not record either, stays: the members table's trigger fails on that column
// dropped and added again while the database is open.)
inline void makeBeforeMembersRecorded(Database& db, bool exchanges = true) {
    QStringList statements = {QStringLiteral("DROP TRIGGER HUI_YUAN_XIAO_SHOU_GUI_SHU"),
                              QStringLiteral("ALTER TABLE XIAO_SHOU_BIAO DROP HUI_YUAN_ID"),
                              QStringLiteral("ALTER TABLE ZHI_FU_BIAO DROP HUI_YUAN_ID")};
    if (exchanges)
        statements << QStringLiteral("ALTER TABLE JI_FEN_DUI_HUAN_BIAO DROP HUI_YUAN_ID");
    for (const QString& s : statements)
        db.exec(s);
}

// Turns a new database back into the shape an older version of the program left: the columns,
// tables and generators that the upgrade adds are taken away, the debts table has its older
// design, columns stand at other positions, and there are rows in the tables the upgrade fills.
inline void makeOldSchema(Database& db) {
    makeBeforeMembersRecorded(db, false);
    const char* const statements[] = {
        "ALTER TABLE HUI_YUAN_BIAO DROP HUAN_KA_SHI_JIAN",
        "ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP MO_LING_LEI_XING",
        "ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP FU_SHU_XIAO_SHOU",
        "ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP DI_YU_JIN_JIA",
        "ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP XIAN_JIN_DENG_YING_FU",
        "ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP ZHI_NENG_TI_SHI",
        "ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP XIU_GAI_RI_QI",
        "ALTER TABLE SHOU_YIN_TAI_SHE_ZHI_BIAO DROP HUI_YUAN_TOU_ZHI",
        "DROP TABLE XIAO_SHOU_LAN_SHE_ZHI_BIAO",
        "DROP TABLE JI_FEN_DUI_HUAN_BIAO",
        "DROP GENERATOR S_JI_FEN_DUI_HUAN_BIAO_ID",
        "DROP TABLE QIAN_ZHANG_BIAO",
        "DROP GENERATOR S_QIAN_ZHANG_BIAO_ID",
        "DROP TABLE QIAN_ZHANG_HUI_ZONG_BIAO",
        "DROP TABLE QIAN_ZHANG_HUI_ZONG_SUO",
        "CREATE TABLE QIAN_ZHANG_BIAO (ID INTEGER NOT NULL PRIMARY KEY, KE_HU_XING_MING VARCHAR(255), "
        "HUI_YUAN_KA_HAO VARCHAR(255), YE_WU_LEI_XING VARCHAR(255), YE_WU_HAO_MA VARCHAR(255), ZONG_JIN_E "
        "D_MONEY, "
        "YI_FU_JIN_E D_MONEY, QIAN_KUAN_JIN_E D_MONEY, LIAN_XI_DIAN_HUA VARCHAR(255), LIAN_XI_DI_ZHI "
        "VARCHAR(255), "
        "CAO_ZUO_YUAN VARCHAR(255), ZHUANG_TAI D_BOOLEAN, BEI_ZHU VARCHAR(255), SHI_JIAN TIMESTAMP)",
        "INSERT INTO QIAN_ZHANG_BIAO (ID, KE_HU_XING_MING, HUI_YUAN_KA_HAO, ZONG_JIN_E, YI_FU_JIN_E, "
        "ZHUANG_TAI, BEI_ZHU) "
        "VALUES (1, '王五', 'M1', -25.5, 3, 1, 'old')",
        "ALTER TABLE YUAN_GONG_BIAO DROP Q_QIAN_ZHANG_XIAO_SHOU",
        "ALTER TABLE YUAN_GONG_BIAO DROP Q_YING_SHOU_GUAN_LI",
        "ALTER TABLE YUAN_GONG_BIAO DROP KAI_SHI_SHI_JIAN",
        "ALTER TABLE YUAN_GONG_BIAO DROP Q_SHOU_YIN_JIAO_BAN",
        "ALTER TABLE YUAN_GONG_BIAO DROP Q_JIAO_BAN_GUAN_LI",
        "ALTER TABLE YUAN_GONG_BIAO DROP Q_XIU_GAI_ZONG_JI",
        "ALTER TABLE YUAN_GONG_BIAO DROP Q_KU_CUN_YI_DONG",
        "ALTER TABLE YUAN_GONG_BIAO DROP Q_KU_CUN_PAN_DIAN",
        "DROP TABLE JIAO_BAN_BIAO",
        "DROP GENERATOR S_JIAO_BAN_BIAO_ID",
        "ALTER TABLE HUI_YUAN_BIAO DROP KAI_KA_RI_QI",
        "ALTER TABLE HUI_YUAN_BIAO DROP JIE_SHU_RI_QI",
        "ALTER TABLE HUI_YUAN_BIAO DROP MI_MA",
        "ALTER TABLE HUI_YUAN_BIAO DROP JI_FEN_BI",
        "ALTER TABLE HUI_YUAN_BIAO ADD EXTRA_NOTE VARCHAR(20)",
        "INSERT INTO HUI_YUAN_BIAO (ID, KA_HAO, XING_MING) VALUES (1, 'M1', '王五')",
        "ALTER TABLE SHANG_PIN_BIAO DROP LI_RUN_LV",
        "ALTER TABLE SHANG_PIN_BIAO DROP KU_CUN_XIA_XIAN",
        "ALTER TABLE SHANG_PIN_BIAO DROP TI_CHENG",
        "ALTER TABLE SHANG_PIN_BIAO DROP JI_FEN",
        "ALTER TABLE SHANG_PIN_BIAO DROP SHI_XIAO_RI_QI",
        "ALTER TABLE SHANG_PIN_BIAO ALTER PI_FA_JIA POSITION 3",
        "ALTER TABLE SHANG_PIN_BIAO ALTER GONG_YING_SHANG POSITION 30",
        "INSERT INTO SHANG_PIN_BIAO (ID, TIAO_MA, PIN_MING, LING_SHOU_JIA) VALUES (1, '6901', '可乐', 3)",
        "DROP TRIGGER XIAO_SHOU_RI_HUI_ZONG",
        "DROP TABLE XIAO_SHOU_RI_HUI_ZONG_BIAO",
        "ALTER TABLE XIAO_SHOU_BIAO DROP TI_CHENG_JIN_E",
        "DROP INDEX IX_YDB_ID1",
        "ALTER TABLE YI_DONG_BIAO DROP ID1",
        "ALTER TABLE YI_DONG_BIAO DROP DAN_WEI",
        "ALTER TABLE YI_DONG_BIAO DROP GUI_GE",
        "ALTER TABLE YI_DONG_BIAO DROP DAN_JIA",
        "ALTER TABLE YI_DONG_BIAO DROP JIN_E",
        "ALTER TABLE YI_DONG_BIAO ADD YI_DONG_BIAN_HAO INTEGER",
        "ALTER TABLE YI_DONG_BIAO ALTER RI_QI POSITION 2",
        "ALTER TABLE ZHI_FU_BIAO DROP XIAO_SHOU_YUAN",
        "DROP TRIGGER LIU_SHUI_HAO_WEI_YI",
        "DROP TABLE LIU_SHUI_HAO_BIAO",
        "ALTER TABLE ZHI_FU_BIAO DROP JIE_ZHANG_BIAO_SHI",
        "INSERT INTO ZHI_FU_BIAO (ID, YE_WU_LEI_XING, LIU_SHUI_HAO) VALUES (1, 0, 7)",
        "ALTER TABLE SHU_XING_BIAO DROP GONG_SI_MING_CHENG",
        "ALTER TABLE SHU_XING_BIAO DROP SHOU_YIN_TAI",
        "DROP TABLE PAN_DIAN_BIAO",
        "DROP GENERATOR S_PAN_DIAN_BIAO_ID",
        "DROP GENERATOR S_PAN_DIAN_DAN_HAO_ID",
    };
    for (const char* s : statements)
        db.exec(QString::fromUtf8(s));
    for (int turn = 0; turn < PostingTurn::Turn_Tables; ++turn)
        db.exec(QStringLiteral("DROP TABLE ") + PostingTurn::Table(turn));
}

// Every user table with its columns in stored order, and every generator.
inline QMap<QString, QStringList> schemaSnapshot(Database& db) {
    QMap<QString, QStringList> snapshot;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE R.RDB$SYSTEM_FLAG = 0 "
        "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
    while (q.next())
        snapshot[q.value(0).toString()] << q.value(1).toString();
    q = db.exec(
        QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 "
                       "ORDER BY 1"));
    while (q.next())
        snapshot[QStringLiteral("<generators>")] << q.value(0).toString();
    q.clear();
    return snapshot;
}

// The whole catalogue of what a program makes, row by row: tables and their columns (position,
// type, default, nullability), indexes with their number within the table, keys and
// expressions, constraints, triggers, procedures, generators and domains.
inline QStringList catalogueSnapshot(Database& db) {
    const char* const queries[] = {
        "SELECT R.RDB$RELATION_NAME, R.RDB$RELATION_ID, R.RDB$FORMAT, R.RDB$FIELD_ID, R.RDB$RELATION_TYPE "
        "FROM RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = 0 ORDER BY 1",
        "SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION, RF.RDB$FIELD_NAME, RF.RDB$FIELD_SOURCE, "
        "RF.RDB$NULL_FLAG, RF.RDB$DEFAULT_SOURCE FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R "
        "ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE R.RDB$SYSTEM_FLAG = 0 ORDER BY 1, 2",
        "SELECT RDB$FIELD_NAME, RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE, RDB$FIELD_SCALE, RDB$FIELD_LENGTH, "
        "RDB$FIELD_PRECISION, RDB$CHARACTER_LENGTH, RDB$DEFAULT_SOURCE, RDB$VALIDATION_SOURCE "
        "FROM RDB$FIELDS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$' ORDER BY 1",
        "SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, I.RDB$INDEX_ID, I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, "
        "I.RDB$INDEX_INACTIVE, I.RDB$FOREIGN_KEY, I.RDB$EXPRESSION_SOURCE, S.RDB$FIELD_POSITION, "
        "S.RDB$FIELD_NAME FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S "
        "ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$SYSTEM_FLAG = 0 ORDER BY 2, 3, 1, 9",
        "SELECT RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE, RDB$RELATION_NAME, RDB$INDEX_NAME "
        "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$' "
        "AND RDB$RELATION_NAME NOT STARTING WITH 'MON$' ORDER BY 3, 1",
        "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
        "RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1",
        "SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 "
        "ORDER BY 1",
        "SELECT RDB$GENERATOR_NAME, RDB$GENERATOR_ID FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY "
        "1",
        "SELECT RDB$DEPENDENT_NAME, RDB$DEPENDED_ON_NAME, RDB$FIELD_NAME, RDB$DEPENDENT_TYPE, "
        "RDB$DEPENDED_ON_TYPE FROM RDB$DEPENDENCIES ORDER BY 1, 2, 3, 4, 5"};
    QStringList rows;
    for (const char* sql : queries) {
        for (const QVariantList& row : db.rows(QString::fromLatin1(sql))) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed());
            rows << values.join(u'|');
        }
    }
    return rows;
}

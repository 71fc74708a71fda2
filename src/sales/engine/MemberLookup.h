#pragma once

#include "core/db/Database.h"
#include "sales/engine/SaleHeader.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <optional>

// The members as the till finds them (HUI_YUAN_BIAO rows as maps by column name), the
// incremental member list and the count-card deduction.
class MemberLookup {
public:
    explicit MemberLookup(Database& db) : m_db(db) {}

    // Enabled members whose card number, name or phone equals the text exactly (letter case
    // counts); when that is not exactly one member and the text is a whole number of at most 8
    // characters, the enabled member with that id.
    QVector<QVariantMap> find(const QString& text) const;
    // A member by id, in any state; nothing when there is none.
    std::optional<QVariantMap> byId(qint64 id) const;
    // The incremental member list: up to 50 members, disabled ones too, whose card, name or
    // phone contains the text, by id.
    QStringList listEntries(const QString& text) const;

    enum class Deduction { Deducted, TooMany };
    // Takes n (> 0) uses off the member's count card in one guarded relative update; TooMany
    // when fewer than n are left by then (another till may have used them meanwhile).
    Deduction deductUses(qint64 memberId, qint64 n);

private:
    QVector<QVariantMap> members(const QString& where, const QVariantList& values) const;

    Database& m_db;
};

// The member at the sale made of its row.
SaleMember Sale_Member(const QVariantMap& row);
// The member summary the look-up shows; the one shown after a count-card deduction.
QString Member_Summary(const QVariantMap& row);
QString Count_Card_Summary(const QVariantMap& row);
// A column of a member row as money (0 when NULL).
Money Member_Money(const QVariantMap& row, const QString& column);

#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>
#include <utility>

class Database;
class StepProgress;

// One tax rate as the tax rates window and the tax-rate dialog edit it: the row's ID (0 for a
// new tax), the name, the rate in percent as typed (blank: keep the stored rate, none for a
// new tax) and the note.
struct TaxRecord {
    qint64 id = 0;
    QString name;
    QString rate;
    QString note;
};

// The one store of the tax rates (SHUI_LV_BIAO) and the shop's tax mode
// (SHUI_LV_SHE_ZHI_BIAO.SHUI_LV_MO_SHI), shared by the tax rates window and the tax-rate
// dialog of the settings window. Items name their taxes (SHANG_PIN_BIAO.SHUI_LV1 to
// SHUI_LV3), so a rename is carried into the items in the save's transaction.
namespace TaxStore {

inline const QString Table = QStringLiteral("SHUI_LV_BIAO");
inline const QString Empty_Name = QStringLiteral("请输入税率名称。");
inline const QString Duplicate_Name = QStringLiteral("此税率已存在，请重新输入。");
inline const QString Bad_Rate = QStringLiteral("请输入正确的税率。");

// A rate text may be saved: blank, or a number ("13", "6.5", "-1", "+5"); "+" or "1.2.3" not.
bool Rate_Is_Valid(const QString& rate);

// The columns a save writes besides the name: the rate when it is not blank (a new tax without
// one gets none, NULL), the note, and for a new tax ZHUANG_TAI 1 (enabled), since the till
// offers only enabled taxes.
QVector<std::pair<QString, QVariant>> Row_Values(const TaxRecord& tax);

// Carries the tax of row `id` (its stored name) to `newName` in the three tax columns of the
// items, the stored name matched without regard to letter case; items that already read
// `newName` exactly are left alone, and nothing is done when the stored name is `newName`.
// Sold lines keep the names they were sold with. No index serves the match: the items are
// rewritten in one pass, a range of IDs at a time, reporting to `progress`.
void Carry_Rename(Database& db, qint64 id, const QString& newName, StepProgress* progress = nullptr);
// Whether saving `tax` renames a stored tax (and so carries the name into the items).
bool Renames(const Database& db, const TaxRecord& tax);

enum class Outcome { Saved, EmptyName, BadRate, Duplicate, Gone };
struct Result {
    Outcome outcome = Outcome::Saved;
    qint64 id = 0;
};
// The message that refuses a save; empty for Saved.
QString Message(Outcome outcome);

// Saves a tax as one transaction: the name trimmed, not empty and unique without regard to
// letter case, the rate a number or blank; a new tax gets its ID from the generator and `now`
// as SHI_JIAN; an edited tax's rename reaches the items. A refusal writes nothing; database
// errors are thrown as DbError after the rollback.
Result Save_Tax(Database& db, const TaxRecord& tax, const QDateTime& now, StepProgress* progress = nullptr);

// The stored tax mode (0 or 1); nothing when the settings row or the value is missing.
std::optional<int> Read_Tax_Mode(const Database& db);
// Stores the tax mode (0 or 1) at once; a missing settings row is created.
void Write_Tax_Mode(Database& db, int mode);

}  // namespace TaxStore

#pragma once

#include "merchandise/purchase/PurchaseLines.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <stdexcept>

class Database;

// The purchase documents in JIN_HUO_BIAO: saving one, reading one back, deleting one or one
// of its lines. Each is one transaction; stock moves relatively (never written back from a
// value read earlier), and a row remembers in KU_CUN_GENG_XIN whether its save moved the stock.
namespace PurchasePosting {

inline const QString Stock_Moved = QStringLiteral("KU_CUN_GENG_XIN");
inline const QString Supplier_Gone =
    QStringLiteral("供应商“%1”已被删除（可能在其他电脑上），请重新选择供应商。");

// The supplier the document names was deleted on another till since the page took it from the
// register; nothing was written.
class SupplierGone : public std::runtime_error {
public:
    explicit SupplierGone(const QString& name)
        : std::runtime_error("supplier gone"), m_text(Supplier_Gone.arg(name)) {}
    const QString& message() const { return m_text; }

private:
    QString m_text;
};

// The header of a document and the save's four choices.
struct Header {
    QString supplier;  // trimmed; may be empty
    // The supplier row the page took the name from (RegisterNames); 0 for a name typed.
    qint64 supplierRow = 0;
    QString type;  // "进货单" or "退货单"
    QDate date;
    QString handler;  // trimmed employee code
    bool updateStock = true;
    bool updateCost = false;
    bool updateRetail = false;
    bool updateMember = false;
};

// Saves the lines as one document and returns its number (drawn once from S_PI_CI_ID before
// anything is written). Per line, when the item exists: the stock moved by the quantity, the
// ticked prices written; then the row. A supplier the page took from the register is saved
// under that supplier's name now (renamed on another till meanwhile: the new name); one
// deleted meanwhile refuses the save (SupplierGone). A typed supplier name that no supplier
// has (trimmed, letter case ignored) is registered. Throws DbError with nothing written.
qint64 Post_Document(Database& db, const QVector<PurchaseLine>& lines, const Header& header);

// A saved document as a reload reads it: its lines in order (texts, purchase price, the
// quantity as stored, note) with the item's current retail and member price (0 for an item
// that is gone), and the supplier, handler and date of its last row.
struct StoredDocument {
    struct Line {
        PurchaseLine line;
        Money retail;
        Money member;
    };
    QVector<Line> lines;
    QString supplier;
    QString handler;
    QDate date;
};
// The document of that number; no lines when the text is no whole number or nothing is stored.
StoredDocument Read_Document(const Database& db, const QString& number);

// A row of the document list: the document's rows are those with these five values.
struct DocumentKey {
    QVariant number, supplier, type, handler, date;
};
// Deletes the document's rows and gives back the stock that their saves moved (rows saved
// before that was recorded count as moved). Returns the number of rows deleted.
int Delete_Document(Database& db, const DocumentKey& key);
// Deletes one row (by its ID) the same way; false when it was gone already.
bool Delete_Line(Database& db, const QVariant& lineId);

}  // namespace PurchasePosting

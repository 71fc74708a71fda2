/*
 * Lists the salesman codes to choose from and writes the chosen one to the lines of a document.
 */
#include "checkout/dialogs/logic/SalesmanChoice.h"

#include "core/db/Database.h"

QStringList Salesman_Choices(const Database& db) {
    QStringList choices{QString()};
    const QVariantList codes =
        db.column(QStringLiteral("SELECT DAI_MA FROM YUAN_GONG_BIAO WHERE ZHUANG_TAI=1 ORDER BY ID"));
    for (const QVariant& code : codes) {
        // Trimming serves only the test; the code is offered as stored. The comparison minds
        // letter case, so "Admin" would stay in the list beside the fixed "admin".
        const QString trimmed = code.toString().trimmed();
        if (!trimmed.isEmpty() && trimmed != u"admin")
            choices << code.toString();
    }
    choices << QStringLiteral("admin");
    return choices;
}

void Apply_Salesman(SaleLineDocument& document, const QString& salesman) {
    SaleLineTable& table = document.lines();
    if (!table.isEmpty()) {
        // Noted before the loop and set again after it, so the user's place in the grid is kept.
        const int current = table.current();
        const SaleLineTable::Batch batch(table);
        for (int row = 0; row < table.count(); ++row) {
            SaleLine line = table.at(row);
            line.XIAO_SHOU_YUAN = salesman;
            table.replace(row, line);
        }
        table.setCurrent(current);
    }
    document.salesmanChosen(salesman);
}

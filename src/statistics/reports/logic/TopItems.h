#pragma once

#include "core/lists/TableQuery.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Database;

// The top-selling and top-returned item lists group the sold lines on eleven item attributes.
// Grouped as they stand, the engine sorts every line with eleven 255-character keys; here the
// lines whose attributes are all short are grouped on short binary copies of them, the few
// others as they stand, and the two results are merged, ordered and cut in code. The rows are
// exactly those of the statement that groups on the attributes themselves.
namespace TopItems {

// The attribute columns, in the order of the list's fields.
const QStringList& Attribute_Fields();
// Longest attribute, in bytes, grouped on the short copies.
inline constexpr int Short_Bytes = 64;

// The rows of "select [First n] <attributes>, <sums> FROM XIAO_SHOU_BIAO <where> GROUP BY
// <attributes> order by <sortKey>" (the WHERE text as it stands there, " WHERE (...) ", its
// placeholders bound with `values`): one per distinct attribute set, as the engine compares
// texts (trailing blanks do not count, NULL is not the empty text), sorted by the key
// ("LI_RUN DESC"; NULL lowest) and cut after `first` rows. Throws DbError.
TableQuery::ReadRows Read(const Database& db, const QString& where, const QVariantList& values,
                          const QString& sortKey, std::optional<qint64> first);

}  // namespace TopItems

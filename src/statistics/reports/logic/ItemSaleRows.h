#pragma once

#include "core/lists/TableQuery.h"
#include "statistics/reports/logic/NarrowGrouping.h"

#include <optional>

class Database;

// The rows of a grouping of the sold lines on their item texts, read from the narrow copy of
// the lines (ItemSaleLines) instead of the lines: the copy summed by item number over the date
// range, the numbers' texts read beside it, and numbers merged on their texts as the engine
// compares them. The rows are exactly those the grouping reads from the lines.
namespace ItemSaleRows {

// Whether the database has the copy, filled, and the source only filters what the copy keeps: the
// placeholders MIN_RI_QI and MAX_RI_QI bound RI_QI, every other one is named after a numbered
// text and stands in "<column>=:<column>".
bool Applies(const Database& db, const NarrowGrouping::Grouping& grouping,
             const NarrowGrouping::Source& source);

// As NarrowGrouping::Read. Throws DbError.
TableQuery::ReadRows Read(const Database& db, const NarrowGrouping::Grouping& grouping,
                          const NarrowGrouping::Source& source, const QString& sortKey,
                          std::optional<qint64> first);

}  // namespace ItemSaleRows

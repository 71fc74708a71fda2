#pragma once

#include "members/balances/logic/PointsExchange.h"

#include <optional>

class AppContext;
class QDateEdit;
class QLineEdit;

// The exchange button of the points page and of the points dialog: the inputs, the shop and
// the operator to the posting with the window's rules. Nothing when the database failed (the
// message has been shown); otherwise the refusal to show (empty when exchanged).
std::optional<PointsExchange::Checked> Exchange_Points(AppContext& context,
                                                       const PointsExchange::Rules& rules,
                                                       const QLineEdit* card, const QLineEdit* points,
                                                       const QLineEdit* goods, const QDateEdit* date);

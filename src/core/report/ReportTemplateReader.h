#pragma once

#include "core/report/ReportTemplate.h"

#include <QByteArray>

#include <optional>

// Reads a template from its XML text. On a fault gives nothing and a message naming the
// line and what is wrong, in the words shown to the shop.
std::optional<ReportTemplate> readReportTemplate(const QByteArray& xml, QString* error);

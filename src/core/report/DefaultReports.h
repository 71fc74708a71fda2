#pragma once

#include <QStringList>

class StationPaths;

// The templates shipped with the program.
QStringList defaultReportNames();
// Copies every shipped template that is missing from the station's reports/ folder; a
// template already there (perhaps edited by the shop) is kept. Returns the names copied;
// on a failure stops and gives the reason in `error`.
QStringList installDefaultReports(const StationPaths& paths, QString* error = nullptr);

#pragma once

#include "checkout/dialogs/logic/SaleLineDocument.h"

#include <QStringList>

class Database;

// The salesman picker's list: the empty entry (no salesman), the codes of the enabled
// employees in id order as stored (codes blank after trimming, and "admin", left out), then
// "admin" last, whether or not such an employee exists.
QStringList Salesman_Choices(const Database& db);

// Sets the salesman of every line of the document, each line posted on its own (the current
// line stays), then the document's follow-up (its salesman box shows the code). An empty
// document only gets the follow-up.
void Apply_Salesman(SaleLineDocument& document, const QString& salesman);

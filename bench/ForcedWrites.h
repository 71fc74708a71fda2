#pragma once

#include <QString>

// Switches a database's forced writes (each page written through to the disk at once) on or
// off, on the embedded engine; the file must have no other attachment. The benchmark shop is
// written with them off and measured with them on, as a till keeps them.
bool Set_Forced_Writes(const QString& file, bool on, QString* error);

#pragma once

#include <QString>

#include <ibase.h>

// The engine's messages of a failed call of the Firebird client library, in one line.
QString Firebird_Status_Text(const ISC_STATUS* status);

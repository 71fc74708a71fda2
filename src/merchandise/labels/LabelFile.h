#pragma once

#include "merchandise/labels/LabelList.h"

#include <QByteArray>
#include <QString>

// The label list file (.lst): a dump of the label table, field definitions first, then
// fixed-size little-endian records of 95 bytes, then an end marker.
struct LabelFileRead {
    bool ok = false;
    QList<LabelRow> rows;
    QString error;  // the reason a file was refused
};

QByteArray Write_Label_File(const QList<LabelRow>& rows);
// Reads a whole file into new rows; only a file holding exactly the four label definitions
// is accepted, so a refused file never touches the caller's list.
LabelFileRead Read_Label_File(const QByteArray& data);

// The file on disk, written whole (a failed write leaves the old file); the error text or "".
QString Save_Label_File(const QString& path, const QList<LabelRow>& rows);
LabelFileRead Load_Label_File(const QString& path);

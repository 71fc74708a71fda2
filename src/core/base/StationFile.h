#pragma once

#include <QByteArray>
#include <QString>

// Files a station keeps for itself and reads whole: settings (ini files, receipt texts, key
// lists), held orders, label lists and the receipt files. None of them ever grows large in a
// shop; a file far above that size is damaged or not such a file at all, and is refused before
// it is read, so that it cannot take the till's memory.
struct StationFileKind {
    QString name;  // what the file is, for the message: "设置文件"
    qint64 maxBytes = 0;
};

namespace Station_Files {
inline const StationFileKind Settings{QStringLiteral("设置文件"), qint64(1) << 20};
inline const StationFileKind Held_Order{QStringLiteral("挂单文件"), qint64(8) << 20};
inline const StationFileKind Label_List{QStringLiteral("条码列表文件"), qint64(8) << 20};
inline const StationFileKind Receipt{QStringLiteral("小票文件"), qint64(8) << 20};
}  // namespace Station_Files

struct StationFileRead {
    bool exists = false;
    QByteArray bytes;
    // Why an existing file was not read (too large, cannot be opened), without the file's name
    // and without a final full stop; empty when it was read.
    QString problem;
    bool ok() const { return exists && problem.isEmpty(); }
};

// Reads the file whole when it is no larger than its kind allows; a missing file reads as
// nothing (`exists` false) and is no problem.
StationFileRead Read_Station_File(const QString& path, const StationFileKind& kind);

// The size check alone, for a reader that takes the file a piece at a time: why the file is
// too large for its kind, empty when it is not (or does not exist).
QString Station_File_Size_Problem(const QString& path, const StationFileKind& kind);

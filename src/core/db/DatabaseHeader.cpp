#include "core/db/DatabaseHeader.h"

#include <QFile>

#include <cstring>

namespace {

// The header page as Firebird 3 lays it out on disk, in this computer's byte order.
constexpr int Page_Type_Offset = 0;
constexpr char Header_Page_Type = 1;
constexpr int Flags_Offset = 42;
constexpr quint16 Shutdown_Mask = 0x1080;

}  // namespace

DatabaseHeaderState Read_Database_Header(const QString& file) {
    DatabaseHeaderState state;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return state;
    const QByteArray start = f.read(Flags_Offset + 2);
    if (start.size() < Flags_Offset + 2 || start.at(Page_Type_Offset) != Header_Page_Type)
        return state;
    quint16 flags = 0;
    std::memcpy(&flags, start.constData() + Flags_Offset, sizeof flags);
    state.read = true;
    state.shutDown = (flags & Shutdown_Mask) != 0;
    return state;
}

/*
 * Converts label rows to and from a binary table dump and moves that dump to and from disk. Saving
 * builds the bytes in memory with Write_Label_File and hands them to a QSaveFile; loading gets the
 * bytes from Read_Station_File and parses them with Read_Label_File. Writer and parser share one
 * table of field definitions, from which the record size follows, but each walks the record
 * offsets itself, so a layout change has to be made in both. A Reader carries the position and the
 * first error through a parse.
 */
#include "merchandise/labels/LabelFile.h"

#include "core/base/StationFile.h"
#include "core/base/TextHelpers.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// These numbers are stored in the files, so changing one makes lists saved earlier unreadable.
enum : qint32 { Marker_End = 0, Marker_Definitions = 1, Marker_Data = 2 };
enum : qint32 { Type_Text = 1, Type_Float = 6 };
// Counted at the end of each record; the writer leaves these bytes zero and the parser steps over
// them.
constexpr int Bookkeeping_Bytes = 8;

// One field definition as it stands in the file. Equality covers all four members, so a file with
// the right names but one different width is refused.
struct FieldDef {
    QByteArray name;
    qint32 width = 0;
    qint32 type = 0;
    qint32 required = 0;
    bool operator==(const FieldDef&) const = default;
};

// The order fixes both the presence bits (ID is bit 0, LING_SHOU_JIA bit 3) and the field offsets
// used when writing and reading. The 15 of the float field is only stored and compared; Field_Size
// gives that type 8 bytes whatever its width.
const QList<FieldDef>& Label_Definitions() {
    static const QList<FieldDef> defs{{"ID", LabelList::idWidth, Type_Text, 1},
                                      {"TIAO_MA", LabelList::barcodeWidth, Type_Text, 1},
                                      {"PIN_MING", LabelList::nameWidth, Type_Text, 0},
                                      {"LING_SHOU_JIA", 15, Type_Float, 0}};
    return defs;
}

// Bytes a field takes in a record by its type code; 0 for a type the layout does not know.
int Field_Size(const FieldDef& def) {
    switch (def.type) {
        case 1:
        case 23:
            return def.width + 1;
        case 2:
        case 5:
            return 2;
        case 3:
            return 4;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 25:
            return 8;
        default:
            return 0;
    }
}

// Adds one presence bit per field, rounded up to whole bytes, the bookkeeping bytes and the field
// sizes. For the label fields that is 1 + 8 + 16 + 21 + 41 + 8 = 95. One unknown type makes the
// whole size 0, since the offsets after it could not be known.
int Record_Size(const QList<FieldDef>& defs) {
    int size = int(defs.size() + 7) / 8 + Bookkeeping_Bytes;
    for (const FieldDef& def : defs) {
        const int field = Field_Size(def);
        if (field <= 0)
            return 0;
        size += field;
    }
    return size;
}

void Put_Int(QByteArray& out, qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A text cut to its width at the last whole character, NUL-terminated and padded.
void Put_Text(char* at, const QString& text, int width) {
    // Copies only the text's own bytes. The terminator and padding come from the caller's
    // zero-filled record, where the slot is one byte wider than the width.
    const QByteArray bytes = Cut_To_Utf8_Bytes(text, width).toUtf8();
    std::memcpy(at, bytes.constData(), size_t(bytes.size()));
}

// Stops at the first NUL, or after size bytes when the slot holds none, so it cannot run into the
// next field.
QString Get_Text(const char* at, int size) {
    return QString::fromUtf8(at, qsizetype(::strnlen(at, size_t(size))));
}

// Reads the file's items in order; the first failure says, in Chinese, what is wrong.
class Reader {
public:
    explicit Reader(const QByteArray& data) : data_(data) {}
    bool readInt(qint32& value) {
        // On a short read neither value nor the position changes.
        if (data_.size() - pos_ < 4)
            return cutShort();
        value = qFromLittleEndian<qint32>(data_.constData() + pos_);
        pos_ += 4;
        return true;
    }
    // A length read from the file, at `at`, then that many bytes.
    bool readBytes(qsizetype at, qint32 size, QByteArray& bytes) {
        // A negative length has to be refused before the size comparison below, which it would
        // otherwise pass.
        if (size < 0) {
            error = u"文件已损坏（位置%1的长度%2无效）。"_s.arg(at).arg(size);
            return false;
        }
        if (data_.size() - pos_ < size)
            return cutShort();
        bytes = data_.mid(pos_, size);
        pos_ += size;
        return true;
    }
    bool readLength(qint32& length, QByteArray& bytes) {
        // The position is kept from before the length is read, so the message points at the length
        // itself and not at the bytes after it.
        const qsizetype at = pos_;
        return readInt(length) && readBytes(at, length, bytes);
    }
    bool expectMarker(qint32 expected) {
        const qsizetype at = pos_;
        qint32 got = 0;
        if (!readInt(got))
            return false;
        if (got == expected)
            return true;
        // A wrong marker at position 0 means another kind of file; further in, the start was right
        // and the file counts as damaged.
        error = at == 0 ? u"不是条码列表文件（开头的标记是%1，应为%2）。"_s.arg(got).arg(expected)
                        : u"文件已损坏（位置%1的标记是%2，应为%3）。"_s.arg(at).arg(got).arg(expected);
        return false;
    }
    QString error;

private:
    bool cutShort() {
        error = data_.isEmpty()
                    ? u"文件是空的。"_s
                    : u"文件不完整：只有%1字节，在中途中断了（可能复制或保存时中断了）。"_s.arg(data_.size());
        return false;
    }
    // Held by reference, so the bytes have to outlive the reader.
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

}  // namespace

QByteArray Write_Label_File(const QList<LabelRow>& rows) {
    QByteArray out;
    Put_Int(out, Marker_Definitions);
    Put_Int(out, qint32(Label_Definitions().size()));
    for (const FieldDef& def : Label_Definitions()) {
        Put_Int(out, qint32(def.name.size()));
        out.append(def.name);
        Put_Int(out, def.width);
        Put_Int(out, def.type);
        Put_Int(out, def.required);
    }
    const int recordSize = Record_Size(Label_Definitions());
    Put_Int(out, Marker_Data);
    // The length is in bytes, not records: two labels give 190. An empty list still gets its
    // definitions, a length of 0 and the end marker.
    Put_Int(out, qint32(rows.size() * recordSize));
    for (const LabelRow& row : rows) {
        // Zero filling supplies the text terminators, the padding, the value of absent fields and
        // the bookkeeping bytes.
        QByteArray record(recordSize, '\0');
        char* at = record.data();
        quint8 present = 0;
        const QString* texts[] = {&row.id, &row.barcode, &row.name};
        const int widths[] = {LabelList::idWidth, LabelList::barcodeWidth, LabelList::nameWidth};
        int offset = 1;
        for (int i = 0; i < 3; ++i) {
            // Null and empty texts stay distinct: an empty but non-null text sets its bit and
            // leaves its slot zero, a null one leaves the bit clear.
            if (!texts[i]->isNull()) {
                present |= quint8(1u << i);
                Put_Text(at + offset, *texts[i], widths[i]);
            }
            // Advances for absent fields too, as the slots are fixed: the texts start at 1, 17 and
            // 38, the price at 79.
            offset += widths[i] + 1;
        }
        if (row.price) {
            present |= quint8(1u << 3);
            qToLittleEndian(*row.price, at + offset);
        }
        at[0] = char(present);
        out.append(record);
    }
    Put_Int(out, Marker_End);
    return out;
}

LabelFileRead Read_Label_File(const QByteArray& data) {
    LabelFileRead result;
    Reader in(data);
    qint32 count = 0;
    if (!in.expectMarker(Marker_Definitions) || !in.readInt(count)) {
        result.error = in.error;
        return result;
    }
    QList<FieldDef> defs;
    // A count of 0 or less reads no definitions and fails the comparison further down; one that is
    // too large ends at the first short read.
    for (qint32 i = 0; i < count; ++i) {
        FieldDef def;
        qint32 length = 0;
        if (!in.readLength(length, def.name) || !in.readInt(def.width) || !in.readInt(def.type) ||
            !in.readInt(def.required)) {
            result.error = in.error;
            return result;
        }
        defs << def;
    }
    qint32 dataLength = 0;
    QByteArray records;
    if (!in.expectMarker(Marker_Data) || !in.readLength(dataLength, records) ||
        !in.expectMarker(Marker_End)) {
        result.error = in.error;
        return result;
    }
    const int recordSize = Record_Size(defs);
    // The order matters: the remainder is taken only once the definitions match and the size is
    // above 0, so there is no division by zero. Matching definitions also make the fixed offsets
    // below valid.
    if (defs != Label_Definitions() || recordSize <= 0 || dataLength % recordSize != 0) {
        result.error = u"文件中的字段不是条码列表的字段。"_s;
        return result;
    }
    for (qsizetype at = 0; at < records.size(); at += recordSize) {
        const char* record = records.constData() + at;
        const auto present = quint8(record[0]);
        LabelRow row;
        QString* texts[] = {&row.id, &row.barcode, &row.name};
        const int widths[] = {LabelList::idWidth, LabelList::barcodeWidth, LabelList::nameWidth};
        int offset = 1;
        for (int i = 0; i < 3; ++i) {
            if (present & (1u << i))
                *texts[i] = Get_Text(record + offset, widths[i] + 1);
            offset += widths[i] + 1;
        }
        if (present & (1u << 3))
            row.price = qFromLittleEndian<double>(record + offset);
        result.rows << row;
    }
    result.ok = true;
    return result;
}

QString Save_Label_File(const QString& path, const QList<LabelRow>& rows) {
    if (path.isEmpty())
        return u"Filename must not be empty."_s;
    QSaveFile file(path);
    // Each step runs only if the one before succeeded. Without commit() the QSaveFile discards its
    // temporary file and the old list stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(Write_Label_File(rows)) < 0 || !file.commit())
        return u"不能保存文件 %1：%2"_s.arg(path, file.errorString());
    return {};
}

LabelFileRead Load_Label_File(const QString& path) {
    const StationFileRead file = Read_Station_File(path, Station_Files::Label_List);
    LabelFileRead result;
    if (!file.exists)
        result.error = u"文件不存在。"_s;
    else if (!file.ok())
        result.error = file.problem + u"。"_s;
    else
        result = Read_Label_File(file.bytes);
    // Puts the file name, without its folder, in front of whichever reason was set above; a
    // successful read keeps its empty error.
    if (!result.ok)
        result.error = u"条码列表文件“%1”无法打开："_s.arg(QFileInfo(path).fileName()) + result.error;
    return result;
}

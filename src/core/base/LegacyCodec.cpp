/*
 * Converts between QString and a named code page through ICU, and tells UTF-8 bytes from others.
 * The code page methods open a converter for a single call, so a LegacyCodec holds nothing but its
 * name; where ICU cannot open it or convert, they fall back to UTF-8. decodeUserText tries strict
 * UTF-8 first and leaves what fails it to decode.
 */
#include "core/base/LegacyCodec.h"

#include <QStringDecoder>

#include <memory>

#include <unicode/ucnv.h>

namespace {

struct ConverterDeleter {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterDeleter>;

Converter openConverter(const QByteArray& name) {
    UErrorCode err = U_ZERO_ERROR;
    Converter c(ucnv_open(name.constData(), &err));
    if (U_FAILURE(err))
        return nullptr;
    return c;
}

}  // namespace

LegacyCodec::LegacyCodec(QByteArray name) : m_name(std::move(name)) {}

QByteArray LegacyCodec::encode(const QString& text) const {
    Converter c = openConverter(m_name);
    if (!c || text.isEmpty())
        return c ? QByteArray() : text.toUtf8();
    // Four bytes are the most GB18030 needs for a UTF-16 unit; a result that outgrew the buffer
    // would count as a failure and come back as UTF-8.
    QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n =
        ucnv_fromUChars(c.get(), out.data(), int32_t(out.size()),
                        reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &err);
    if (U_FAILURE(err))
        return text.toUtf8();
    out.resize(n);
    return out;
}

QString LegacyCodec::decode(const QByteArray& bytes) const {
    Converter c = openConverter(m_name);
    if (!c || bytes.isEmpty())
        return c ? QString() : QString::fromUtf8(bytes);
    QString out(bytes.size() + 16, Qt::Uninitialized);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    bytes.constData(), int32_t(bytes.size()), &err);
    if (U_FAILURE(err))
        return QString::fromUtf8(bytes);
    out.resize(n);
    return out;
}

QString LegacyCodec::decodeUserText(const QByteArray& bytes) const {
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    // Stateless makes a character cut off at the end an error instead of a remainder kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decode(bytes) : text;
}

bool Is_Utf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result is taken.
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

int Unfinished_Utf8_Tail(const QByteArray& bytes) {
    // Looks back over continuation bytes to the last lead byte: for E4 BD, back 2 finds E4, which
    // starts three bytes, and returns 2; with A0 added, back 3 finds it complete and returns 0.
    for (int back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const uchar c = uchar(bytes.at(bytes.size() - back));
        if ((c & 0xC0) == 0x80)
            continue;
        const int length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        return length > back ? back : 0;
    }
    return 0;
}

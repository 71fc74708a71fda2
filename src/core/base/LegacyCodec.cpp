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
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decode(bytes) : text;
}

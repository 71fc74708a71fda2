/*
 * Gives a sale line's typed members a second way in, by field number or name, through one table of
 * member pointers. Reading and writing pick the table entry and let the member's type decide the
 * conversion; names, kinds, the size check and the text cut work from the same table. The
 * overloads taking a name go through indexOf, so an unknown name reads as an invalid QVariant and
 * writes as false. Beside this, a line can note its price, quantity, net and taxes and later tell
 * whether price and quantity still match.
 */
#include "sales/engine/SaleLine.h"

#include "core/base/NumberHelpers.h"
#include "core/base/TextHelpers.h"

#include <array>
#include <cmath>
#include <optional>
#include <type_traits>
#include <variant>

namespace {

using Member = std::variant<QString SaleLine::*, double SaleLine::*, Money SaleLine::*, int SaleLine::*,
                            bool SaleLine::*, QDateTime SaleLine::*>;

struct Field {
    const char* name;
    Member member;
};

#define POS_FIELD(f)     \
    Field {              \
#f, &SaleLine::f \
    }
// An entry's position is its field number, so moving one renumbers the fields. One entry too many
// does not compile, but one too few leaves a null name and null member pointer at the end, which
// valid() still accepts.
const std::array<Field, SaleLineFields::Count> Fields = {
    POS_FIELD(ID),
    POS_FIELD(TIAO_MA),
    POS_FIELD(PIN_MING),
    POS_FIELD(DAN_WEI),
    POS_FIELD(GUI_GE),
    POS_FIELD(SHU_LIANG),
    POS_FIELD(YUAN_JIA),
    POS_FIELD(ZHE_KOU_LV),
    POS_FIELD(SHOU_JIA),
    POS_FIELD(SHI_SHOU_JIN_E),
    POS_FIELD(KU_CUN_SHU_LIANG),
    POS_FIELD(ID1),
    POS_FIELD(HUO_HAO),
    POS_FIELD(LEI_BIE),
    POS_FIELD(PIN_PAI),
    POS_FIELD(YAN_SE),
    POS_FIELD(CHI_MA),
    POS_FIELD(CAI_ZHI),
    POS_FIELD(CHAN_DI),
    POS_FIELD(ZONG_JIN_E),
    POS_FIELD(ZHE_KOU_JIN_E),
    POS_FIELD(CHENG_BEN_JIA),
    POS_FIELD(CHENG_BEN_JIN_E),
    POS_FIELD(TI_CHENG_JIN_E),
    POS_FIELD(LI_RUN_JIN_E),
    POS_FIELD(JI_FEN),
    POS_FIELD(Tax_Name1),
    POS_FIELD(Tax_Rate1),
    POS_FIELD(Tax_Value1),
    POS_FIELD(Tax_Name2),
    POS_FIELD(Tax_Rate2),
    POS_FIELD(Tax_Value2),
    POS_FIELD(Tax_Name3),
    POS_FIELD(Tax_Rate3),
    POS_FIELD(Tax_Value3),
    POS_FIELD(CAN_YU_DA_ZHE),
    POS_FIELD(CAN_YU_JI_FEN),
    POS_FIELD(CAN_YU_TI_CHENG),
    POS_FIELD(XIAO_SHOU_YUAN),
    POS_FIELD(SHOU_YIN_YUAN),
    POS_FIELD(SHOU_YIN_TAI),
    POS_FIELD(GONG_YING_SHANG),
    POS_FIELD(GONG_SI_MING_CHENG),
    POS_FIELD(JIA_GE_LEI_XING),
    POS_FIELD(YE_WU_LEI_XING),
    POS_FIELD(HUI_YUAN_KA_HAO),
    POS_FIELD(SHI_JIAN),
    POS_FIELD(YOU_HUI_MA),
    POS_FIELD(BEI_ZHU),
    POS_FIELD(JIN_JIA),
};
#undef POS_FIELD

// The 19 fields that show in Money_Format.
const char* const Money_Format_Fields[] = {
    "YUAN_JIA",     "SHOU_JIA",         "CHENG_BEN_JIA",  "ZHE_KOU_LV",      "ZHE_KOU_JIN_E",
    "SHU_LIANG",    "ZONG_JIN_E",       "SHI_SHOU_JIN_E", "CHENG_BEN_JIN_E", "TI_CHENG_JIN_E",
    "LI_RUN_JIN_E", "KU_CUN_SHU_LIANG", "Tax_Rate1",      "Tax_Value1",      "Tax_Rate2",
    "Tax_Value2",   "Tax_Rate3",        "Tax_Value3",     "JI_FEN"};

bool valid(int field) {
    return field >= 0 && field < SaleLineFields::Count;
}

// Text is trimmed first and must be a number as a whole: " 12.5 " gives 12.5, while blank text
// gives nullopt, not 0.
std::optional<double> toNumber(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

}  // namespace

QVariant SaleLine::value(int field) const {
    if (!valid(field))
        return {};
    return std::visit([this](auto member) { return QVariant::fromValue(this->*member); },
                      Fields[field].member);
}

bool SaleLine::fitsStoredColumns() const {
    for (const auto& f : Fields) {
        if (auto p = std::get_if<Money SaleLine::*>(&f.member); p && (this->**p).abs() > Number_Box_Limit)
            return false;
        // The comparison is negated so that NaN, which compares false with everything, counts as
        // not fitting.
        if (auto p = std::get_if<double SaleLine::*>(&f.member);
            p && !(std::fabs(this->**p) <= Number_Box_Limit.toDouble()))
            return false;
    }
    return true;
}

// False means the value could not be taken. A number or Money field then keeps its old value, but
// a flag or a date has already been overwritten: "abc" leaves a Money as it was and turns a flag
// off.
bool SaleLine::setValue(int field, const QVariant& v) {
    if (!valid(field))
        return false;
    const Member& m = Fields[field].member;
    if (auto p = std::get_if<QString SaleLine::*>(&m)) {
        this->** p =
            v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toPlainString() : v.toString();
        return true;
    }
    if (auto p = std::get_if<QDateTime SaleLine::*>(&m)) {
        this->** p = v.toDateTime();
        return v.isNull() || v.metaType() == QMetaType::fromType<QDateTime>() || (this->**p).isValid();
    }
    if (auto p = std::get_if<bool SaleLine::*>(&m)) {
        const auto n = toNumber(v);
        this->** p = v.metaType().id() == QMetaType::Bool ? v.toBool() : n && *n != 0;
        return v.isNull() || n || v.metaType().id() == QMetaType::Bool;
    }
    // Text, date and flag fields have returned by now, so a null here sets a number or Money to
    // zero and counts as success.
    if (v.isNull()) {
        std::visit(
            [this](auto member) { this->*member = std::remove_reference_t<decltype(this->*member)>(); }, m);
        return true;
    }
    if (auto p = std::get_if<Money SaleLine::*>(&m)) {
        if (v.metaType() == QMetaType::fromType<Money>()) {
            this->** p = v.value<Money>();
            return true;
        }
        // Text goes straight to Money without passing through a double, and returns here even when
        // it fails, so toNumber gets no second try at it.
        if (v.metaType().id() == QMetaType::QString) {
            const auto parsed = Money::parse(v.toString());
            if (parsed)
                this->** p = *parsed;
            return parsed.has_value();
        }
    }
    // An int field drops the fraction: 2.9 is stored as 2.
    const auto n = toNumber(v);
    if (!n)
        return false;
    if (auto money = std::get_if<Money SaleLine::*>(&m))
        this->** money = Money::fromDouble(*n);
    else if (auto number = std::get_if<double SaleLine::*>(&m))
        this->** number = *n;
    else if (auto integer = std::get_if<int SaleLine::*>(&m))
        this->** integer = int(*n);
    return true;
}

QVariant SaleLine::value(const QString& fieldName) const {
    return value(SaleLineFields::indexOf(fieldName));
}

bool SaleLine::setValue(const QString& fieldName, const QVariant& v) {
    return setValue(SaleLineFields::indexOf(fieldName), v);
}

// Text that is blank or no whole number gives 0, so 0 stands for no usable id.
qint64 SaleLine::itemId() const {
    bool ok = false;
    const qint64 id = ID1.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

void SaleLine::noteAsRead() {
    // Cleared first, so a line without a receipt, quantity or price keeps no earlier note.
    asRead = AsRead();
    if (originReceipt == 0 || SHU_LIANG == 0 || SHOU_JIA == 0)
        return;
    asRead = AsRead{
        true, SHOU_JIA, SHU_LIANG, Money::fromDouble(SHI_SHOU_JIN_E), {Tax_Value1, Tax_Value2, Tax_Value3}};
}

Money SaleLine::Earned::share(double units) const {
    if (quantity.isZero())
        return Money();
    // Multiplying before dividing keeps the fraction, and the scale of units and quantity cancels
    // out: 10 points over 4 units give 7.5 for 3. The product of two raw values can pass 64 bits,
    // hence __int128.
    return Money::fromRaw(divideRoundHalfAway(__int128(points.raw()) * Money::fromDouble(units).raw(),
                                              __int128(quantity.raw())));
}

// Price and quantity are compared as Money, so double noise below its precision is no change. The
// pointer is into this line and must not outlive it; the next noteAsRead() overwrites what it
// points to.
const SaleLine::AsRead* SaleLine::backAsRead() const {
    if (!asRead.noted || Money::fromDouble(SHOU_JIA) != Money::fromDouble(asRead.price) ||
        Money::fromDouble(SHU_LIANG) != Money::fromDouble(asRead.quantity))
        return nullptr;
    return &asRead;
}

// The limit counts UTF-8 bytes, not characters; a common Chinese character takes three.
void SaleLine::cutTexts() {
    for (const Field& f : Fields) {
        if (auto p = std::get_if<QString SaleLine::*>(&f.member))
            this->** p = Cut_To_Utf8_Bytes(this->**p, SaleLineFields::Text_Bytes);
    }
}

namespace SaleLineFields {

QString name(int field) {
    return valid(field) ? QString::fromLatin1(Fields[field].name) : QString();
}

int indexOf(const QString& fieldName) {
    for (int i = 0; i < Count; ++i) {
        if (fieldName.compare(QLatin1StringView(Fields[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

FieldKind kind(int field) {
    if (!valid(field))
        return FieldKind::Text;
    // One overload for each alternative of Member: a new member type without its own does not
    // compile.
    struct Kinds {
        FieldKind operator()(QString SaleLine::*) const { return FieldKind::Text; }
        FieldKind operator()(double SaleLine::*) const { return FieldKind::Float; }
        FieldKind operator()(Money SaleLine::*) const { return FieldKind::Currency; }
        FieldKind operator()(int SaleLine::*) const { return FieldKind::Integer; }
        FieldKind operator()(bool SaleLine::*) const { return FieldKind::Boolean; }
        FieldKind operator()(QDateTime SaleLine::*) const { return FieldKind::DateTime; }
    };
    return std::visit(Kinds{}, Fields[field].member);
}

// Matches by exact spelling, so a field renamed in the table drops out of the money format unless
// its name in the list changes too.
bool showsMoneyFormat(int field) {
    const QString fieldName = name(field);
    for (const char* f : Money_Format_Fields) {
        if (fieldName == QLatin1StringView(f))
            return true;
    }
    return false;
}

}  // namespace SaleLineFields

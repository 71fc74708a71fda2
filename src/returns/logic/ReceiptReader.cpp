#include "returns/logic/ReceiptReader.h"

#include "checkout/posting/ReceiptReturns.h"
#include "core/db/Database.h"
#include "sales/engine/SaleTotals.h"

#include <algorithm>
#include <limits>
#include <map>

QString ReceiptRead::message() const {
    switch (result) {
        case Result::Read:
            return QString();
        case Result::NoNumber:
            return QStringLiteral("请输入小票单号。");
        case Result::NotFound:
            return QStringLiteral("小票不存在。");
        case Result::NothingLeft:
            return ReceiptReturns::Nothing_Left_Text;
        case Result::InSale:
            return QStringLiteral("此小票的商品已经在本单中退货，不能重复退货。");
    }
    return QString();
}

namespace {

const QString Sold_Lines = QStringLiteral(
    "SELECT ID1, TIAO_MA, PIN_MING, HUO_HAO, LEI_BIE, PIN_PAI, DAN_WEI, GUI_GE, YAN_SE, CHI_MA, CAI_ZHI, "
    "CHAN_DI, YUAN_JIA, SHOU_JIA, SHU_LIANG, ZHE_KOU_LV, ZONG_JIN_E, ZHE_KOU_JIN_E, SHI_SHOU_JIN_E, "
    "CHENG_BEN_JIA, CHENG_BEN_JIN_E, TI_CHENG_JIN_E, LI_RUN_JIN_E, TAX_NAME1, TAX_RATE1, TAX_VALUE1, "
    "TAX_NAME2, TAX_RATE2, TAX_VALUE2, TAX_NAME3, TAX_RATE3, TAX_VALUE3, CAN_YU_DA_ZHE, CAN_YU_JI_FEN, "
    "CAN_YU_TI_CHENG, XIAO_SHOU_YUAN, GONG_YING_SHANG, BEI_ZHU, SHOU_YIN_YUAN, SHOU_YIN_TAI, "
    "GONG_SI_MING_CHENG, JIA_GE_LEI_XING, HUI_YUAN_KA_HAO, JI_FEN, ID "
    "FROM XIAO_SHOU_BIAO WHERE LIU_SHUI_HAO = ? ORDER BY ID");
constexpr int Sold_Columns = 45;

// What was returned so far against the lines of a receipt that its returns name, one row per
// return (amounts negative): the line, quantity, gross, discount, net, cost, commission,
// profit, three taxes and points.
const QString Returned_Amounts = QStringLiteral(
    "SELECT YUAN_XIAO_SHOU_ID, SHU_LIANG, ZONG_JIN_E, ZHE_KOU_JIN_E, SHI_SHOU_JIN_E, CHENG_BEN_JIN_E, "
    "TI_CHENG_JIN_E, LI_RUN_JIN_E, TAX_VALUE1, TAX_VALUE2, TAX_VALUE3, JI_FEN FROM XIAO_SHOU_BIAO "
    "WHERE YUAN_LIU_SHUI_HAO = ? AND SHU_LIANG < 0 AND YUAN_XIAO_SHOU_ID IS NOT NULL");

// The points a stored line moved its member's points by. The member's points move to the
// cent, and so are a line's points stored now; the previous release stored them to the
// 1/10000 (a share of a line's points, 3.3333), while the member's moved by 3.33.
Money Points_Moved(const QVariant& stored) {
    return Box_Value(toMoney(stored));
}

struct Returned {
    Money quantity, gross, discount, net, cost, commission, profit, tax1, tax2, tax3, points;

    void add(const SaleLine& l) {
        quantity += Money::fromDouble(l.SHU_LIANG);
        gross += l.ZONG_JIN_E;
        discount += l.ZHE_KOU_JIN_E;
        net += Money::fromDouble(l.SHI_SHOU_JIN_E);
        cost += l.CHENG_BEN_JIN_E;
        commission += l.TI_CHENG_JIN_E;
        profit += l.LI_RUN_JIN_E;
        tax1 += l.Tax_Value1;
        tax2 += l.Tax_Value2;
        tax3 += l.Tax_Value3;
        points += l.JI_FEN;
    }
    // The rest of a sold line, read whole as a return line: every amount less what went back.
    void takeFrom(SaleLine& l) const {
        l.SHU_LIANG = (Money::fromDouble(l.SHU_LIANG) - quantity).toDouble();
        l.ZONG_JIN_E -= gross;
        l.ZHE_KOU_JIN_E -= discount;
        l.SHI_SHOU_JIN_E = (Money::fromDouble(l.SHI_SHOU_JIN_E) - net).toDouble();
        l.CHENG_BEN_JIN_E -= cost;
        l.TI_CHENG_JIN_E -= commission;
        l.LI_RUN_JIN_E -= profit;
        l.Tax_Value1 -= tax1;
        l.Tax_Value2 -= tax2;
        l.Tax_Value3 -= tax3;
        l.JI_FEN -= points;
    }
};

std::map<qint64, Returned> returnedByLine(const Database& db, qint64 receipt,
                                          const QVector<SaleLine>& onSale) {
    std::map<qint64, Returned> returned;
    for (const QVariantList& r : db.rows(Returned_Amounts, {receipt}, 12)) {
        Returned& x = returned[r.value(0).toLongLong()];
        Money* sums[] = {&x.quantity,   &x.gross,  &x.discount, &x.net,  &x.cost,
                         &x.commission, &x.profit, &x.tax1,     &x.tax2, &x.tax3};
        for (int i = 0; i < 10; ++i)
            *sums[i] += toMoney(r.value(i + 1));
        x.points += Points_Moved(r.value(11));
    }
    for (const SaleLine& l : onSale) {
        if (l.originReceipt == receipt && l.originLine > 0 && l.SHU_LIANG < 0)
            returned[l.originLine].add(l);
    }
    return returned;
}

// One sold line as a return line of `share` of its quantity (1: all of it).
SaleLine returnLine(const QVariantList& r, double share) {
    int c = 0;
    const auto next = [&]() -> const QVariant& { return r.at(c++); };
    const auto text = [&] { return next().toString(); };
    const auto money = [&] { return toMoney(next()); };
    // An amount taken back: negated, and in proportion to the share returned.
    const auto back = [&] {
        const Money m = money();
        return share == 1 ? -m : Money::fromDouble(-m.toDouble() * share);
    };
    SaleLine l;
    const QVariant id = next();
    l.ID1 = id.isNull() ? QString() : QString::number(id.toLongLong());
    for (QString* field : {&l.TIAO_MA, &l.PIN_MING, &l.HUO_HAO, &l.LEI_BIE, &l.PIN_PAI, &l.DAN_WEI, &l.GUI_GE,
                           &l.YAN_SE, &l.CHI_MA, &l.CAI_ZHI, &l.CHAN_DI})
        *field = text();
    l.YUAN_JIA = money().toDouble();
    l.SHOU_JIA = money().toDouble();
    l.SHU_LIANG = back().toDouble();
    l.ZHE_KOU_LV = money().toDouble();
    l.ZONG_JIN_E = back();
    l.ZHE_KOU_JIN_E = back();
    l.SHI_SHOU_JIN_E = back().toDouble();
    l.CHENG_BEN_JIA = money();
    l.CHENG_BEN_JIN_E = back();
    l.TI_CHENG_JIN_E = back();
    l.LI_RUN_JIN_E = back();
    const std::pair<QString*, Money*> taxes[] = {
        {&l.Tax_Name1, &l.Tax_Rate1}, {&l.Tax_Name2, &l.Tax_Rate2}, {&l.Tax_Name3, &l.Tax_Rate3}};
    Money* values[] = {&l.Tax_Value1, &l.Tax_Value2, &l.Tax_Value3};
    for (int i = 0; i < 3; ++i) {
        *taxes[i].first = text();
        *taxes[i].second = money();
        *values[i] = back();
    }
    l.CAN_YU_DA_ZHE = next().toInt() == 1;
    l.CAN_YU_JI_FEN = next().toInt() == 1;
    l.CAN_YU_TI_CHENG = next().toInt() == 1;
    l.XIAO_SHOU_YUAN = text();
    l.GONG_YING_SHANG = text();
    l.BEI_ZHU = text();
    l.SHOU_YIN_YUAN = text();
    l.SHOU_YIN_TAI = text();
    l.GONG_SI_MING_CHENG = text();
    l.JIA_GE_LEI_XING = next().toInt();
    l.HUI_YUAN_KA_HAO = text();
    const Money earned = Points_Moved(next());
    l.JI_FEN = share == 1 ? -earned : Money::fromDouble(-earned.toDouble() * share);
    l.YE_WU_LEI_XING = QStringLiteral("0");
    return l;
}

}  // namespace

ReceiptRead Read_Receipt(const Database& db, const QString& typed, const QDateTime& saleDate,
                         const QVector<SaleLine>& onSale) {
    using Result = ReceiptRead::Result;
    ReceiptRead read;
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        read.result = Result::NoNumber;
        return read;
    }
    bool ok = false;
    read.receipt = text.toLongLong(&ok);
    // Receipt numbers are stored as INTEGER: anything else names no receipt.
    if (!ok || read.receipt <= 0 || read.receipt > std::numeric_limits<qint32>::max())
        return read;
    const QList<QVariantList> rows = db.rows(Sold_Lines, {read.receipt}, Sold_Columns);
    if (rows.isEmpty())
        return read;

    QVector<ReceiptReturns::SoldLine> left = ReceiptReturns::Lines_Left(db, read.receipt);
    const auto anyLeft = [&left] {
        return std::any_of(left.cbegin(), left.cend(),
                           [](const ReceiptReturns::SoldLine& l) { return l.quantityLeft > Money(); });
    };
    const bool leftBeforeSale = anyLeft();
    for (const SaleLine& l : onSale) {
        if (l.originReceipt == read.receipt && l.SHU_LIANG < 0)
            ReceiptReturns::Take_Return(left, l);
    }
    const std::map<qint64, Returned> returned = returnedByLine(db, read.receipt, onSale);
    for (const QVariantList& r : rows) {
        const qint64 id = r.value(Sold_Columns - 1).toLongLong();
        const auto sold = std::find_if(left.cbegin(), left.cend(),
                                       [id](const ReceiptReturns::SoldLine& l) { return l.id == id; });
        if (sold == left.cend() || sold->quantityLeft <= Money())
            continue;
        // The rest of a line returned in parts pays back exactly what is left of what it was
        // paid; only returns that do not name their line leave a share in proportion.
        const auto named = returned.find(id);
        const bool exactRest =
            named != returned.end() && sold->quantity + named->second.quantity == sold->quantityLeft;
        SaleLine line = returnLine(r, sold->quantityLeft == sold->quantity || exactRest
                                          ? 1.0
                                          : sold->quantityLeft.toDouble() / sold->quantity.toDouble());
        if (exactRest)
            named->second.takeFrom(line);
        line.SHI_JIAN = saleDate;
        line.originReceipt = read.receipt;
        line.originLine = id;
        line.noteAsRead();
        if (read.member.card.isEmpty() && !line.HUI_YUAN_KA_HAO.trimmed().isEmpty())
            read.member = Receipt_Member(db, line);
        // A sale without a member earned nobody points (what its lines were stored with is the
        // till's ratio), and a member deleted since holds none: the lines take none back from
        // the member at the till, or from anyone.
        if (line.HUI_YUAN_KA_HAO.trimmed().isEmpty() || !read.member.hasMember())
            line.JI_FEN = Money();
        if (line.SHU_LIANG != 0)
            line.earned = SaleLine::Earned{line.JI_FEN, Money::fromDouble(line.SHU_LIANG)};
        if (const qint64 item = line.itemId(); item > 0) {
            const QList<QVariantList> stock = db.rows(
                QStringLiteral("SELECT KU_CUN_SHU_LIANG FROM SHANG_PIN_BIAO WHERE ID = ?"), {item}, 1);
            if (stock.size() == 1)
                line.KU_CUN_SHU_LIANG = toMoney(stock.first().value(0)) - Money::fromDouble(line.SHU_LIANG);
        }
        read.lines << line;
    }
    read.result = !read.lines.isEmpty() ? Result::Read
                  : leftBeforeSale      ? Result::InSale
                                        : Result::NothingLeft;
    return read;
}

void Read_Earned_Points(const Database& db, QVector<SaleLine>& lines) {
    for (SaleLine& line : lines) {
        if (line.earned || line.originReceipt <= 0 || line.originLine <= 0 || line.SHU_LIANG >= 0)
            continue;
        const QList<QVariantList> sold =
            db.rows(QStringLiteral("SELECT SHU_LIANG, JI_FEN FROM XIAO_SHOU_BIAO WHERE ID = ?"),
                    {line.originLine}, 2);
        if (sold.isEmpty() || toMoney(sold.first().value(0)) <= Money())
            continue;
        const QVariantList& r = sold.first();
        // As when the receipt is read: a receipt without a member, or whose member is gone, earned
        // nobody points.
        const bool member = Receipt_Member(db, line).hasMember();
        const Money quantity = toMoney(r.value(0)), points = member ? Points_Moved(r.value(1)) : Money();
        Money quantityLeft = quantity, pointsLeft = points;
        for (const QVariantList& returned : db.rows(
                 QStringLiteral("SELECT SHU_LIANG, JI_FEN FROM XIAO_SHOU_BIAO WHERE YUAN_XIAO_SHOU_ID = ? "
                                "AND SHU_LIANG < 0"),
                 {line.originLine}, 2)) {
            quantityLeft += toMoney(returned.value(0));
            if (member)
                pointsLeft += Points_Moved(returned.value(1));
        }
        line.earned = -Money::fromDouble(line.SHU_LIANG) == quantityLeft
                          ? SaleLine::Earned{-pointsLeft, -quantityLeft}
                          : SaleLine::Earned{-points, -quantity};
        line.JI_FEN = line.earned->share(line.SHU_LIANG);
    }
}

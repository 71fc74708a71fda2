/*
 * Sets up a SaleEngine on facts held in memory and puts lines into it for a test. A new line gets
 * its computed amounts from the engine's own recompute before it is appended, and a changed line
 * goes back through replace. A line the engine refuses ends the test program, so a test never goes
 * on with a half-made sale.
 */
#pragma once

#include "core/base/UserPrompts.h"
#include "sales/engine/SaleEngine.h"

#include <QHash>
#include <QSet>

// A sale engine over fixed item facts, for tests of its commands without a database.
struct FixedFacts : ItemFacts {
    QHash<QString, Money> commissions, itemPoints;
    QHash<QString, Money> rates;
    Money commission(const QString& id) override { return commissions.value(id); }
    Money points(const QString& id) override { return itemPoints.value(id); }
    // An unknown name gives no rate, which differs from a rate of zero. The name is trimmed before
    // the lookup, so the keys of rates must have no outer blanks.
    std::optional<Money> taxRate(const QString& name, bool) override {
        if (!rates.contains(name.trimmed()))
            return std::nullopt;
        return rates.value(name.trimmed());
    }
};

inline Money M(const char* text) {
    return Money::parseOrZero(QString::fromLatin1(text));
}

struct EngineFixture {
    StationSettings settings;
    FixedFacts facts;
    ScriptedPrompts prompts;
    // Declared after the settings and facts it is built from, so it is destroyed before them.
    std::unique_ptr<SaleEngine> engine;

    explicit EngineFixture(int discountType = 0, int roundingMode = 0) {
        settings.Discount_Type = discountType;
        settings.Discount_Rounding_Mode = roundingMode;
        settings.Points_Ratio = 0;
        settings.User_Discount_Limit = Money();
        engine = std::make_unique<SaleEngine>(settings, facts);
    }

    // A line as item entry leaves it at the neutral rate: list price x quantity, cost, stock 100.
    int add(const char* list, double quantity = 1, bool takesDiscount = true, const char* cost = "0") {
        SaleLine l;
        // Numbered by the current count: the first line gets ID1 "1" and TIAO_MA "6901".
        l.ID1 = QString::number(engine->lines().count() + 1);
        l.TIAO_MA = QStringLiteral("690") + l.ID1;
        l.YUAN_JIA = M(list).toDouble();
        l.SHU_LIANG = quantity;
        l.ZHE_KOU_LV = engine->rules().neutralRate();
        l.CAN_YU_DA_ZHE = takesDiscount;
        l.CAN_YU_JI_FEN = true;
        l.CHENG_BEN_JIA = M(cost);
        l.JIN_JIA = M(cost);
        l.KU_CUN_SHU_LIANG = Money::fromUnits(100);
        const LineRecompute rc = engine->recompute();
        rc.gross(l);
        rc.priceByParticipation(l);
        rc.netFromGross(l);
        rc.costToTaxes(l);
        if (!engine->lines().append(l))
            qFatal("line refused");
        return engine->lines().count() - 1;
    }
    const SaleLine& line(int row) const { return engine->lines().at(row); }
    // Replaces a line with a changed copy (a test's set-up, checks passing).
    void set(int row, const std::function<void(SaleLine&)>& change) {
        // Works on a copy because the engine hands out its lines as const. No recompute runs here,
        // so `change` must set dependent amounts itself.
        SaleLine l = engine->lines().at(row);
        change(l);
        if (!engine->lines().replace(row, l))
            qFatal("line refused");
    }
};

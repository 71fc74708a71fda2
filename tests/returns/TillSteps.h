#pragma once

#include "TillDriver.h"

#include <QComboBox>
#include <QFile>

// More of a cashier's steps than TillDriver's, each through the keys or menus of the windows:
//   price N          the price-type box moved to entry N with the arrow keys (0 零售价, 1 会员价)
//   card             the card box emptied with Backspace (or until the till puts the card back)
//   othercard CARD   CARD typed over the card box and Enter
//   memberno         the member M001 found, "应用会员价 ？" answered No
//   points N         N typed into the points box
//   salesman CODE    CODE typed into the salesman box
//   linesalesman CO  当前销售员: CO typed into the line editor's salesman box
//   nodiscount, dodiscount, notax, dotax   the grid menu's participation and tax commands
// Any other step is TillDriver's.
struct TillSteps {
    TillDriver& till;

    Tform_sales* w() const { return till.w; }

    void priceType(int index) {
        QComboBox* box = w()->ComboBox_Price_Type;
        box->setFocus(Qt::TabFocusReason);
        while (box->currentIndex() != index) {
            const int before = box->currentIndex();
            Press_Key(box, index > before ? Qt::Key_Down : Qt::Key_Up);
            if (box->currentIndex() == before)
                QFAIL("the price-type box does not move");
        }
        till.focusBarcode();
    }
    void emptyCard() {
        QLineEdit* box = w()->Edit_Card_Id;
        box->setFocus(Qt::TabFocusReason);
        box->end(false);
        while (!box->text().isEmpty()) {
            const qsizetype before = box->text().size();
            Press_Key(box, Qt::Key_Backspace);
            if (box->text().size() == before)
                QFAIL("the card box takes no Backspace");
            // Emptied, the till put the card back (a refund keeps its receipt's member).
            if (box->text().size() > before)
                break;
        }
        till.focusBarcode();
    }
    void otherCard(const QString& card) {
        QLineEdit* box = w()->Edit_Card_Id;
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        Type_Keys(box, card);
        Press_Key(box, Qt::Key_Return);
        till.focusBarcode();
    }
    void memberAnsweredNo() {
        till.f.prompts.questionAnswers << false;
        QLineEdit* box = w()->Edit_Card_Id;
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        Type_Keys(box, QStringLiteral("M001"));
        Press_Key(box, Qt::Key_Return);
    }
    void salesman(const QString& code) {
        QComboBox* box = w()->ComboBox_Salesman;
        box->setFocus(Qt::TabFocusReason);
        box->lineEdit()->selectAll();
        Type_Keys(box, code);
        Press_Key(box, Qt::Key_Tab);
        till.focusBarcode();
    }
    void lineSalesman(const QString& code) {
        till.onModal<Tform_edit_sales_item>([this] { till.menu("MenuItem_Select_Salesman"); },
                                            [code](Tform_edit_sales_item* e) {
                                                e->ComboBox_Salesman->lineEdit()->selectAll();
                                                Type_Keys(e->ComboBox_Salesman, code);
                                                ReturnsFixture::press(e, Qt::Key_Return);
                                            });
    }

    void step(const QString& text) {
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        const QString op = words.value(0);
        const QString arg = words.value(1);
        if (op == u"price")
            priceType(arg.toInt());
        else if (op == u"card")
            emptyCard();
        else if (op == u"othercard")
            otherCard(arg);
        else if (op == u"memberno")
            memberAnsweredNo();
        else if (op == u"points")
            till.leaveBox(w()->Edit_Point, arg);
        else if (op == u"salesman")
            salesman(arg);
        else if (op == u"linesalesman")
            lineSalesman(arg);
        else if (op == u"nodiscount")
            till.menu("MenuItem_No_Discount");
        else if (op == u"dodiscount")
            till.menu("MenuItem_Do_Discount");
        else if (op == u"notax")
            till.menu("MenuItem_No_Tax");
        else if (op == u"dotax")
            till.menu("MenuItem_Do_Tax");
        else
            till.step(text);
    }

    // The steps in turn; after each the boxes are what the lines add up to.
    void run(const QString& steps) {
        for (const QString& s : steps.split(u';', Qt::SkipEmptyParts)) {
            step(s.trimmed());
            if (QTest::currentTestFailed())
                return;
            const QString problem = till.boxesDisagree();
            QVERIFY2(problem.isEmpty(), qPrintable(s.trimmed() + QStringLiteral(": ") + problem));
        }
    }

    // The station's last receipt as printed.
    QString lastReceipt() const {
        QFile file(till.f.t.paths().path(QStringLiteral("receipts\\last_receipt.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

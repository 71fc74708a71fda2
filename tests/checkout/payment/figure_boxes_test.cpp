// Every figure of the sales window and the payment window is shown whole on the screens shops
// have (800 x 600 and 1366 x 768): the text of each figure box, in the font the box shows it
// in, fits the room the box gives it, and each amount column of the lines fits its column.
#include "PaymentFixture.h"
#include "core/windows/Tform_main.h"
#include "sales/windows/SaleLinesModel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class FigureBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shownWhole_data();
    void shownWhole();

private:
    std::unique_ptr<PaymentFixture> m_f;
};

namespace {

// The width a line edit draws its text in: its contents less the frame, the text margins and
// the 2 pixels the edit keeps either side.
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    return r.marginsRemoved(box->textMargins()).width() - 4;
}

// Each box shows its text whole and lies inside its window.
QStringList cutBoxes(QWidget* window, const QList<QLineEdit*>& boxes) {
    QStringList cut;
    for (const QLineEdit* box : boxes) {
        const int needs = QFontMetrics(box->font()).horizontalAdvance(box->text());
        const QRect inWindow(box->mapTo(window, QPoint(0, 0)), box->size());
        if (needs > textRoom(box) || !window->rect().contains(inWindow))
            cut << u"%1 \"%2\" needs %3 of %4 at %5 px, at %6,%7 %8x%9 in %10x%11"_s
                       .arg(box->objectName(), box->text())
                       .arg(needs)
                       .arg(textRoom(box))
                       .arg(QFontInfo(box->font()).pixelSize())
                       .arg(inWindow.x())
                       .arg(inWindow.y())
                       .arg(inWindow.width())
                       .arg(inWindow.height())
                       .arg(window->width())
                       .arg(window->height());
    }
    return cut;
}

// The cells of the lines' figure columns (those not aligned left, as texts are), and of the
// items' names, show their texts whole, inside the grid.
QStringList cutCells(QTableView* grid) {
    QStringList cut;
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics cells(grid->font());
    const auto* model = qobject_cast<const SaleLinesModel*>(grid->model());
    for (int c = 0; c < model->columnCount(); ++c) {
        const SaleGridProfile::Column& column = model->profile().columns[c];
        const QString field = SaleLineFields::name(column.field);
        if ((column.alignment & Qt::AlignLeft) && field != u"PIN_MING")
            continue;
        const int right = grid->columnViewportPosition(c) + grid->columnWidth(c);
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->index(r, c).data().toString();
            if (cells.horizontalAdvance(text) + margin > grid->columnWidth(c) ||
                right > grid->viewport()->width())
                cut << u"column %1 \"%2\" needs %3 of %4, ends at %5 of %6"_s.arg(c)
                           .arg(text)
                           .arg(cells.horizontalAdvance(text) + margin)
                           .arg(grid->columnWidth(c))
                           .arg(right)
                           .arg(grid->viewport()->width());
        }
    }
    return cut;
}

// The buttons of `panel` show their captions whole: each caption fits the room the button's
// style draws it in.
QStringList cutButtons(QWidget* panel) {
    QStringList cut;
    for (const QPushButton* b : panel->findChildren<QPushButton*>()) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        const int needs = QFontMetrics(b->font()).horizontalAdvance(QString(b->text()).remove(u'&'));
        if (b->isVisible() && room < needs)
            cut << u"%1 \"%2\" needs %3 of %4 px"_s.arg(b->objectName(), b->text()).arg(needs).arg(room);
    }
    return cut;
}

}  // namespace

void FigureBoxesTest::init() {
    m_f = std::make_unique<PaymentFixture>();
}

void FigureBoxesTest::cleanup() {
    delete m_f->window;
    m_f.reset();
}

void FigureBoxesTest::shownWhole_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

// Sales of one item each, paid in cash with change, on the main window at the screen's size:
// the sales window's boxes and lines with the sale, the payment window's with the tenders, the
// last sale's figures after the payment, and a refund's negative figures; from a change of
// 84.50 to the largest amounts the stored columns hold.
void FigureBoxesTest::shownWhole() {
    QFETCH(QSize, screen);
    struct Sale {
        const char* barcode;
        QString name;
        QString price;   // of the item, its stock the same
        QString cash;    // paid for it
        QString refund;  // then shown in every figure box of the sales window
    };
    const Sale sales[] = {
        {"6901234567892", u"电视机"_s, u"15.50"_s, u"100"_s, u"-84.50"_s},
        {"6920202888883", u"曲面液晶电视机"_s, u"99999.99"_s, u"199999.98"_s, u"-99999.99"_s},
        {"6903148042441", u"电视机"_s, u"49999999999.99"_s, u"99999999999.98"_s, u"-99999999999.99"_s},
    };
    qint64 id = 0;
    for (const Sale& s : sales)
        m_f->addItem(++id, QString::fromLatin1(s.barcode), s.name, s.price.toDouble(), 1, s.price.toDouble());
    Tform_main main(m_f->context);
    main.resize(screen);
    main.show();
    Tform_sales* w = m_f->open(screen.width(), screen.height());
    QVERIFY(w && w->parentWidget());
    const QList<QLineEdit*> saleBoxes = {
        w->Edit_Quantity, w->Edit_Subtotal, w->Edit_Discount_Rate, w->Edit_Discount, w->Edit_Shipping,
        w->Edit_Point,    w->Edit_Total,    w->Edit_Ying_Fu,       w->Edit_Shi_Shou, w->Edit_Zhao_Ling};
    for (const Sale& s : sales) {
        m_f->scan(QString::fromLatin1(s.barcode));
        QCOMPARE(w->Edit_Total->text(), Money::parse(s.price)->toString(2));
        QTRY_COMPARE(cutBoxes(&main, saleBoxes), QStringList());
        ShellFixture::screenshot(&main,
                                 u"sale_%1x%2_%3"_s.arg(screen.width()).arg(screen.height()).arg(s.price));
        QCOMPARE((cutCells(w->DBGrid_Sales) + cutButtons(w->GroupBox_Member_Info)).join(u"; "_s), QString());
        QVERIFY2(main.width() <= screen.width() && main.height() <= screen.height(), "the main window grew");

        bool paid = false;
        QTimer::singleShot(0, this, [&] {
            auto* pay = qobject_cast<Tform_payment*>(QApplication::activeModalWidget());
            if (!pay)
                return;
            PaymentFixture::enter(pay->Edit_XIAN_JIN_JIN_E, s.cash);
            PaymentFixture::key(pay, Qt::Key_F3);  // the cash box left: the change shown
            QCOMPARE(cutBoxes(pay, {pay->Edit_YING_SHOU_JIN_E, pay->Edit_XIAN_JIN_JIN_E,
                                    pay->Edit_CHU_ZHI_KA_JIN_E, pay->Edit_XIN_YONG_KA_JIN_E,
                                    pay->Edit_ZHAO_LING_JIN_E}),
                     QStringList());
            ShellFixture::screenshot(
                pay, u"payment_%1x%2_%3"_s.arg(screen.width()).arg(screen.height()).arg(s.price));
            PaymentFixture::key(pay, Qt::Key_F1);
            PaymentFixture::key(pay, Qt::Key_Return);
            paid = true;
        });
        Press_Key(w->Edit_Barcode, Qt::Key_End);
        QVERIFY(paid);
        QTRY_VERIFY(!m_f->context.windows().find(u"form_payment"_s));
        QCOMPARE(m_f->prompts.messages, QStringList());
        QCOMPARE(w->Edit_Shi_Shou->text(), Money::parse(s.cash)->toString(2));
        QCOMPARE(w->Edit_Zhao_Ling->text(), (*Money::parse(s.cash) - *Money::parse(s.price)).toString(2));
        QTRY_COMPARE(cutBoxes(&main, saleBoxes), QStringList());
        ShellFixture::screenshot(&main,
                                 u"sales_%1x%2_%3"_s.arg(screen.width()).arg(screen.height()).arg(s.price));

        const QStringList shown = [&] {
            QStringList texts;
            for (QLineEdit* box : saleBoxes)
                texts << box->text();
            return texts;
        }();
        for (QLineEdit* box : saleBoxes)
            box->setText(s.refund);
        QTRY_COMPARE(cutBoxes(&main, saleBoxes), QStringList());
        QVERIFY2(main.width() <= screen.width() && main.height() <= screen.height(), "the main window grew");
        for (int i = 0; i < saleBoxes.size(); ++i)
            saleBoxes[i]->setText(shown[i]);
    }
}

QTEST_MAIN(FigureBoxesTest)
#include "figure_boxes_test.moc"

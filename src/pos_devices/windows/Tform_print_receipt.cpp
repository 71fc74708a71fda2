/*
 * Shows the day's receipts one at a time and prints the one on screen. The list cursor is filled
 * once in the constructor; the buttons move it, put its number into Edit1 and click the search, so
 * typed and browsed numbers take the same path through BitBtn_SearchClick. The search rebuilds the
 * receipt from the database into Memo1, and printing takes the text from there without reading the
 * sale again. Keys are caught by an application-wide event filter and turned into clicks on the
 * same buttons.
 */
#include "pos_devices/windows/Tform_print_receipt.h"

#include "core/app/AppContext.h"
#include "core/base/StationFile.h"
#include "core/windows/InputHelpers.h"
#include "pos_devices/devices/PortTable.h"
#include "pos_devices/devices/ReceiptPrinter.h"
#include "pos_devices/receipt/ReceiptFiles.h"
#include "pos_devices/stored/StoredReceiptFiles.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Digits of a receipt number (the INTEGER column holds at most ten).
constexpr int Receipt_Number_Digits = 10;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would press one
    // of them; here Enter belongs to the search through handleKey.
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
}

}  // namespace

Tform_print_receipt::Tform_print_receipt(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context) {
    setObjectName(QStringLiteral("form_print_receipt"));
    setWindowTitle(QStringLiteral("当天小票浏览"));
    // The controls come first: the last receipt is written into them below, and the event filter,
    // installed at the end, clicks them.
    buildControls();
    setFixedSize(520, 520);
    InputHelpers::Center_On_Screen(this);

    // The list is read once: receipts paid while the window is open appear the next time.
    const StationSettings& s = context.settings();
    // The day is taken from the database server's clock, not the station's, so a station with a
    // wrong date still lists the right receipts.
    m_list.open(Day_Receipt_Numbers(context.db(), context.db().Server_Now().date(), s.Company_Name,
                                    Station_Till_Id(context.paths())));
    showLastReceiptWhenNoneToday();
    // Installed on the application, so key events arrive here whichever control has the focus.
    qApp->installEventFilter(this);
}

Tform_print_receipt::~Tform_print_receipt() {
    // Taken off before the members are destroyed, because eventFilter uses m_keyPreview.
    qApp->removeEventFilter(this);
}

void Tform_print_receipt::buildControls() {
    Label1 = new QLabel(QStringLiteral("单号(F1)："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Ten digits can still exceed a qint32, as 9999999999 does, so the search has to check the
    // conversion. The validator restricts typing; setText from code passes it by.
    Edit1->setMaxLength(Receipt_Number_Digits);
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    BitBtn_Search = button(this, "BitBtn_Search", QStringLiteral("查询(Enter)"));
    Label2 = new QLabel(QStringLiteral("小票内容(F2)："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Read-only, because what stands in this box is what gets printed. No wrapping and a
    // fixed-width font keep the receipt's columns aligned.
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BitBtn_First = button(this, "BitBtn_First", QStringLiteral("最前(PageUp)"));
    BitBtn_Up = button(this, "BitBtn_Up", QStringLiteral("上一(↑)"));
    BitBtn_Down = button(this, "BitBtn_Down", QStringLiteral("下一(↓)"));
    BitBtn_Last = button(this, "BitBtn_Last", QStringLiteral("最后(PageDown)"));
    BitBtn_Print = button(this, "BitBtn_Print", QStringLiteral("打印(Insert)"));
    BitBtn_Close = button(this, "BitBtn_Close", QStringLiteral("关闭(Esc)"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(BitBtn_Search, 0, 2);
    grid->addWidget(Label2, 1, 0, 1, 2);
    grid->addWidget(Memo1, 2, 0, 1, 2);
    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {BitBtn_First, BitBtn_Up, BitBtn_Down, BitBtn_Last})
        commands->addWidget(b);
    commands->addSpacing(20);
    commands->addWidget(BitBtn_Print);
    commands->addStretch();
    commands->addWidget(BitBtn_Close);
    grid->addLayout(commands, 2, 2);
    // The text box spans columns 0 and 1 of row 2, so stretching column 1 and row 2 gives it the
    // spare room.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    InputHelpers::Install_Input_Colors(this);

    connect(BitBtn_Search, &QPushButton::clicked, this, &Tform_print_receipt::BitBtn_SearchClick);
    connect(BitBtn_First, &QPushButton::clicked, this, [this] { navigate(&ReceiptListCursor::first); });
    connect(BitBtn_Last, &QPushButton::clicked, this, [this] { navigate(&ReceiptListCursor::last); });
    connect(BitBtn_Up, &QPushButton::clicked, this, [this] { navigate(&ReceiptListCursor::up); });
    connect(BitBtn_Down, &QPushButton::clicked, this, [this] { navigate(&ReceiptListCursor::down); });
    connect(BitBtn_Print, &QPushButton::clicked, this, &Tform_print_receipt::BitBtn_PrintClick);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

// With no receipt today, the last receipt of checkout and its number.
void Tform_print_receipt::showLastReceiptWhenNoneToday() {
    // Called from the constructor and again at each show; with receipts in the list it changes
    // nothing.
    if (!m_list.isEmpty())
        return;
    const StationFileRead file =
        Read_Station_File(ReceiptFiles(m_context.paths()).lastReceiptPath(), Station_Files::Receipt);
    // When the file cannot be read, the number and the text stay as they are.
    if (!file.ok())
        return;
    const StationSettings& s = m_context.settings();
    Edit1->setText(Last_Receipt_Number(m_context.db(), m_context.paths(), m_context.db().Server_Now().date(),
                                       s.Company_Name, m_context.session().Current_User_Code));
    // The saved text is shown as it stands, decoded from UTF-8, and not rebuilt from the database.
    showText(QString::fromUtf8(file.bytes));
}

// The text box holds lines; a receipt's CR LF line ends come back when it prints.
void Tform_print_receipt::showText(QString text) {
    // The pairs must be replaced first: turning single CRs first would make two line ends out of
    // each CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Memo1->setPlainText(text);
}

void Tform_print_receipt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Run again because the opener may have set Edit1 since the constructor: with an empty list
    // and a readable last receipt, that receipt's number takes its place.
    showLastReceiptWhenNoneToday();
    // Both conditions matter: a search with an empty box would greet the user with a message, and
    // one with an empty list does nothing.
    if (!Edit1->text().trimmed().isEmpty() && !m_list.isEmpty())
        BitBtn_Search->click();
    Edit1->setFocus();
}

void Tform_print_receipt::BitBtn_SearchClick() {
    const QString typed = Edit1->text().trimmed();
    if (typed.isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入销售单号！"));
        Edit1->setFocus();
        return;
    }
    // With an empty list the last receipt of checkout may be on screen, and it stays there.
    if (m_list.isEmpty())
        return;
    // A number that is not among today's receipts (or too long to be one) clears the box.
    const std::optional<qint32> number = Receipt_Number_Of(typed);
    // The order matters, as the number is used only once it is known to exist. Comparing as text
    // also refuses leading zeros: "007" does not find receipt 7. Memo1 keeps its earlier text in
    // these cases.
    if (!number || !m_list.locate(*number) || QString::number(m_list.current()) != typed) {
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    const ReceiptStation station{m_context.paths(), m_context.settings()};
    QString error;
    const std::optional<QString> text =
        Build_Stored_Receipt(m_context.db(), station, *number, StoredReceiptVariant::Reprint, &error);
    if (!error.isEmpty())
        m_context.prompts().message(error);
    // A failed write and a sale without lines both empty the box, so no other receipt's text stays
    // under this number; only the failed write gives a message.
    showText(text.value_or(QString()));
}

void Tform_print_receipt::navigate(void (ReceiptListCursor::*step)()) {
    (m_list.*step)();
    // The number is written in the plain form the search compares with. On an empty list the box
    // is emptied, and the search then asks for a number.
    Edit1->setText(m_list.isEmpty() ? QString() : QString::number(m_list.current()));
    BitBtn_Search->click();
}

void Tform_print_receipt::BitBtn_PrintClick() {
    // Undoes showText, which left no CR in the box, so no line end is doubled.
    const QString text = Memo1->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // A text of nothing but spaces and line ends counts as empty.
    if (text.trimmed().isEmpty()) {
        m_context.prompts().message(QStringLiteral("小票内容为空，不能打印。"));
        return;
    }
    const PortTable ports(m_context.paths());
    ReceiptPrinter(DeviceContext{m_context.settings(), m_context.printers(), ports, m_context.prompts()},
                   m_context.paths())
        .Print_Receipt(text, 1);
}

// Returns true for a key it acted on and false for the rest, the digits among them. Clicking the
// buttons, not calling the slots, keeps keys and mouse on one path.
bool Tform_print_receipt::handleKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            BitBtn_Search->click();
            return true;
        case Qt::Key_Insert:
            BitBtn_Print->click();
            return true;
        case Qt::Key_Escape:
            BitBtn_Close->click();
            return true;
        case Qt::Key_PageUp:
            BitBtn_First->click();
            return true;
        case Qt::Key_PageDown:
            BitBtn_Last->click();
            return true;
        // Left and Right step through the receipts like Up and Down.
        case Qt::Key_Left:
        case Qt::Key_Up:
            BitBtn_Up->click();
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            BitBtn_Down->click();
            return true;
        case Qt::Key_F1:
            Edit1->setFocus();
            return true;
        case Qt::Key_F2:
            Memo1->setFocus();
            return true;
        default:
            return false;
    }
}

// The window sees its keys before its controls; each acts once, wherever the focus is.
bool Tform_print_receipt::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of the whole application, so anything but a key press or release
    // is let through at once.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    return m_keyPreview.filterDialog(this, watched, event,
                                     [this](QKeyEvent* press, QWidget*) { return handleKey(press->key()); });
}

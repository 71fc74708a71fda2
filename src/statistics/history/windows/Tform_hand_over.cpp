/*
 * Runs a cashier's hand-over from the filled-in defaults to the stored row. The constructor builds
 * the inputs, sets their defaults and works out the expected cash, which is worked out again when
 * an input of the shift window loses focus and once more on OK. OK then checks the inputs, asks
 * for confirmation, posts the row, refreshes an open records list and offers a new login. Keys and
 * focus changes arrive through an event filter on the whole application, which the dialog holds
 * for its lifetime.
 */
#include "statistics/history/windows/Tform_hand_over.h"

#include "core/app/AppContext.h"
#include "core/app/KeyboardRules.h"
#include "core/base/Formats.h"
#include "core/db/DbError.h"
#include "core/windows/DatePresetInputs.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/Openers.h"
#include "statistics/history/windows/Tform_handovers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Caps the text length of the three combo boxes.
constexpr int Column_Length = 255;

// Gives the field the button colour as its background so it looks locked, and returns the same
// field so the call can wrap its creation.
QLineEdit* readOnlyAmount(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    edit->setPalette(p);
    return edit;
}

}  // namespace

Tform_hand_over::Tform_hand_over(AppContext& context, HandOver::Clock localNow, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context),
      m_handOver(context.db(), std::move(localNow)) {
    // The order matters: the control pointers are unset until buildControls() has run, and the
    // defaults below write through them. Signals are connected only after that, so filling in the
    // defaults triggers no slot.
    setObjectName(QStringLiteral("form_hand_over"));
    setWindowTitle(QStringLiteral("收银交班"));
    buildControls();
    setFixedSize(432, 366);

    const Session& session = context.session();
    const StationSettings& settings = context.settings();
    // The combo boxes are editable, so a code or name that is missing from the sold lines still
    // shows as text.
    ComboBox_Cashier->setCurrentText(session.Current_User_Code);
    ComboBox_Cashier_Id->setCurrentText(settings.Cashier_Id);
    ComboBox_Company_Name->setCurrentText(settings.Company_Name);
    // The date comes from the database server, while the end time comes from the clock passed to
    // the constructor, by default the station's own.
    DateEdit_Work_Date->setDate(context.db().Server_Now().date());
    Edit_End_Time->setText(m_handOver.localNow().toString(Formats::Long_Time));
    try {
        // Reads the cashier set above, so it has to follow that line. If the query fails, the
        // shift is taken to start at the login time.
        Edit_Start_Time->setText(m_handOver.Shift_Start(ComboBox_Cashier->currentText(), session.Login_Time));
    } catch (const DbError&) {
        Edit_Start_Time->setText(session.Login_Time);
    }
    // These zeros are set first because Expected_Hand_In() returns before writing anything when
    // its query fails; the zero then stays on show.
    Edit_SHI_JIAO_JIN_E->setText(Money().toString(2));
    Edit_YING_JIAO_JIN_E->setText(Money().toString(2));
    Expected_Hand_In();

    connect(Edit_SHI_JIAO_JIN_E, &QLineEdit::textChanged, this, &Tform_hand_over::Edit_SHI_JIAO_JIN_EChange);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_hand_over::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving an input that bounds the shift window works the expected amount out again.
    for (QWidget* w : {static_cast<QWidget*>(ComboBox_Cashier), static_cast<QWidget*>(DateEdit_Work_Date),
                       static_cast<QWidget*>(Edit_Start_Time), static_cast<QWidget*>(Edit_End_Time)})
        w->setProperty("windowInput", true);
    InputHelpers::Install_Input_Colors(this);
    InputHelpers::Install_Numeric_Key_Filter(Edit_SHI_JIAO_JIN_E);
    // Installed on the application, the filter receives the events of all its objects, which is
    // why eventFilter() has to sort out those of this dialog.
    qApp->installEventFilter(this);
}

Tform_hand_over::~Tform_hand_over() {
    // Ends the filtering while the members that eventFilter() uses still exist.
    qApp->removeEventFilter(this);
}

void Tform_hand_over::buildControls() {
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        // A value may be typed that the list lacks; NoInsert keeps it from being added to the list
        // on Enter.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(Column_Length);
        return c;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    ComboBox_Cashier = combo("ComboBox_Cashier");
    ComboBox_Cashier_Id = combo("ComboBox_Cashier_Id");
    // A till's number is chosen or typed: a scan is none.
    KeyboardRules::keepScansOut(ComboBox_Cashier_Id);
    ComboBox_Company_Name = combo("ComboBox_Company_Name");
    DateEdit_Work_Date = new QDateEdit(this);
    DateEdit_Work_Date->setObjectName(QStringLiteral("DateEdit_Work_Date"));
    DatePresetInputs::Setup_Date_Edit(DateEdit_Work_Date);
    Edit_Start_Time = edit("Edit_Start_Time");
    Edit_End_Time = edit("Edit_End_Time");
    Edit_YING_JIAO_JIN_E = readOnlyAmount(edit("Edit_YING_JIAO_JIN_E"));
    Edit_SHI_JIAO_JIN_E = edit("Edit_SHI_JIAO_JIN_E");
    Edit_CHANG_DUAN_KUAN_JIN_E = readOnlyAmount(edit("Edit_CHANG_DUAN_KUAN_JIN_E"));
    // Needs the three combo boxes created above.
    fillLists();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The order here gives the grid rows from top to bottom. It matches the order in which the
    // inputs were created, which Qt uses as the default tab order, so keep the two in step.
    const std::pair<const char16_t*, QWidget*> rows[] = {
        {u"收银员：", ComboBox_Cashier},
        {u"收银台：", ComboBox_Cashier_Id},
        {u"店铺名称：", ComboBox_Company_Name},
        {u"当班日期：", DateEdit_Work_Date},
        {u"开始时间：", Edit_Start_Time},
        {u"结束时间：", Edit_End_Time},
        {u"实收现金：", Edit_YING_JIAO_JIN_E},
        {u"实交现金：", Edit_SHI_JIAO_JIN_E},
        {u"长短款金额：", Edit_CHANG_DUAN_KUAN_JIN_E},
    };
    int row = 0;
    for (const auto& [caption, input] : rows) {
        auto* label = new QLabel(QString::fromUtf16(caption), this);
        label->setBuddy(input);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(input, row++, 1);
    }
    for (QLineEdit* amount : {Edit_YING_JIAO_JIN_E, Edit_SHI_JIAO_JIN_E, Edit_CHANG_DUAN_KUAN_JIN_E}) {
        amount->setAlignment(Qt::AlignRight);
        QFont font = amount->font();
        font.setBold(true);
        amount->setFont(font);
    }

    BitBtn_OK = new QPushButton(QStringLiteral("交班(Enter)"), this);
    BitBtn_OK->setObjectName(QStringLiteral("BitBtn_OK"));
    BitBtn_Cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    BitBtn_Cancel->setObjectName(QStringLiteral("BitBtn_Cancel"));
    for (QPushButton* b : {BitBtn_OK, BitBtn_Cancel}) {
        // Enter is handled in eventFilter(); without this, QDialog could make a focused button its
        // default and press it by its own rules.
        b->setAutoDefault(false);
        b->setMinimumSize(100, 32);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

// The lists offer the cashiers, tills and shops of the sold lines.
void Tform_hand_over::fillLists() {
    const std::pair<QComboBox*, const char*> lists[] = {
        {ComboBox_Cashier, "SHOU_YIN_YUAN"},
        {ComboBox_Cashier_Id, "SHOU_YIN_TAI"},
        {ComboBox_Company_Name, "GONG_SI_MING_CHENG"},
    };
    // One try covers all three lists: the first failure ends the loop with a single message and
    // leaves the remaining lists empty, though their boxes still accept typed text.
    try {
        for (const auto& [combo, column] : lists)
            combo->addItems(m_handOver.Sold_Line_Values(QString::fromLatin1(column)));
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("读取收银员列表失败：") + e.message());
    }
}

// On failure the amounts keep their previous values, so a caller that goes on to store them must
// check the result, as BitBtn_OKClick() does.
bool Tform_hand_over::Expected_Hand_In() {
    try {
        const Money expected = m_handOver.Expected_Hand_In(DateEdit_Work_Date->date(),
                                                           Edit_Start_Time->text(), Edit_End_Time->text());
        Edit_YING_JIAO_JIN_E->setText(expected.toString(2));
    } catch (const DbError& e) {
        m_context.prompts().message(QStringLiteral("计算实收现金失败：") + e.message());
        return false;
    }
    // The over/short always follows the expected amount.
    Edit_SHI_JIAO_JIN_EChange();
    return true;
}

// Works from the texts of both amount fields, so it serves typing in the handed-in field as well
// as a new expected amount.
void Tform_hand_over::Edit_SHI_JIAO_JIN_EChange() {
    Edit_CHANG_DUAN_KUAN_JIN_E->setText(
        HandOver::Over_Short(Edit_YING_JIAO_JIN_E->text(), Edit_SHI_JIAO_JIN_E->text()).toString(2));
}

void Tform_hand_over::BitBtn_OKClick() {
    // Enter or a click can arrive after more sales were recorded, so the sum is read afresh before
    // it is stored.
    if (!Expected_Hand_In())
        return;
    // Times and amounts go in as typed; HandOver::Check() turns them into a record or an error
    // text. The operator is the logged-in user, who may differ from the cashier chosen in the
    // dialog.
    HandOver::Inputs in;
    in.shop = ComboBox_Company_Name->currentText();
    in.cashier = ComboBox_Cashier->currentText();
    in.till = ComboBox_Cashier_Id->currentText();
    in.workDate = DateEdit_Work_Date->date();
    in.startTime = Edit_Start_Time->text();
    in.endTime = Edit_End_Time->text();
    in.expected = Edit_YING_JIAO_JIN_E->text();
    in.handedIn = Edit_SHI_JIAO_JIN_E->text();
    in.operatorCode = m_context.session().Current_User_Code;
    const HandOver::Checked checked = HandOver::Check(in);
    // No record means the check failed: the dialog stays open with its inputs for correction.
    if (!checked.record) {
        m_context.prompts().message(checked.error);
        return;
    }
    UserPrompts& prompts = m_context.prompts();
    if (!prompts.question(HandOver::Confirmation_Text(*checked.record), QStringLiteral("确认")))
        return;
    qint64 id = 0;
    // A failed post also leaves the dialog open, so the hand-over can be tried again.
    try {
        id = m_handOver.Post(*checked.record);
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("交班失败，没有保存交班记录：") + e.message());
        return;
    }
    prompts.message(QStringLiteral("交班成功！"));
    AppContext& context = m_context;
    // The cast gives null when the lookup returns no window or one of another type; the refresh is
    // then skipped.
    if (auto* records =
            qobject_cast<Tform_handovers*>(context.windows().find(QStringLiteral("form_handovers"))))
        records->handOverMade(id);
    // The row is already stored here, so declining the new login does not undo the hand-over. From
    // this point only the local references are used, not the dialog's members.
    accept();
    if (prompts.question(QStringLiteral("注销登陆 ？"), QStringLiteral("确认")))
        Openers(context).Relogin();
}

// Selecting the whole amount lets the first typed digit replace the zero.
void Tform_hand_over::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit_SHI_JIAO_JIN_E->setFocus();
    Edit_SHI_JIAO_JIN_E->selectAll();
}

// The dialog sees keys before its controls: Enter hands over, Esc cancels, Up and Down move
// between the inputs. Leaving an input of the shift window works the expected amount out.
bool Tform_hand_over::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return m_keyPreview.filterDialog(this, watched, event, [this](QKeyEvent* press, QWidget* w) {
            const int key = press->key();
            // Enter means OK from any control except the Cancel button, where it cancels.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                (w == BitBtn_Cancel ? BitBtn_Cancel : BitBtn_OK)->click();
                return true;
            }
            if (key == Qt::Key_Escape) {
                BitBtn_Cancel->click();
                return true;
            }
            return InputHelpers::Move_Focus_By_Key(this, key, false);
        });
    }
    // Drops events of objects that are not widgets and of widgets outside this dialog.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    if (w == DateEdit_Work_Date && event->type() == QEvent::FocusIn)
        InputHelpers::Set_Enter_Color(w, InputHelpers::Focus_Color());
    else if (w == DateEdit_Work_Date && event->type() == QEvent::FocusOut)
        InputHelpers::Set_Exit_Color(w, InputHelpers::Normal_Color());
    if (event->type() == QEvent::FocusOut && w->property("windowInput").toBool()) {
        // Not when a message box or a list pop-up takes the focus for a moment.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Expected_Hand_In() may itself open a message box; the focus change caused by switching
        // windows must not start another calculation.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Expected_Hand_In();
        return false;
    }
    return false;
}

/*
 * Turns a chosen day into a birthday filter and applies it to an open list window. The date input
 * is the single source of the day: the radio buttons only write to it, and its change signal
 * refreshes the lunar date beside it. OK reads the day back through chosenDate, looks up the
 * target list and matching rule from the text in Edit1, and passes the resulting condition to that
 * list. An empty input is held as the sentinel No_Date, which chosenDate translates into a null
 * date.
 */
#include "members/birthday/Tform_birthday_remind.h"

#include "core/app/AppContext.h"
#include "core/lists/RegisterWindow.h"
#include "core/windows/BlankDateEdit.h"
#include "core/windows/InputHelpers.h"
#include "members/calendar/BirthdayMatch.h"
#include "members/calendar/LunarCalendar.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The date input shows this date as an empty text: "指定日期" starts from no date at all.
const QDate No_Date(1752, 9, 14);

}  // namespace

Tform_birthday_remind::Tform_birthday_remind(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context) {
    setObjectName(QStringLiteral("form_birthday_remind"));
    setWindowTitle(QStringLiteral("生日提醒"));
    // Qt deletes the dialog once it is accepted, rejected or closed, so a pointer to it must not
    // be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    DateEdit1->setDate(QDate::currentDate());
    // The signal is not connected yet when the first date is set, so the lunar label is filled by
    // a direct call.
    DateEdit1Change();
    connect(DateEdit1, &QDateEdit::dateChanged, this, &Tform_birthday_remind::DateEdit1Change);
    // clicked, unlike toggled, also fires for a button that is already checked. After a date is
    // edited by hand, which leaves the radio buttons as they were, clicking 今天 again brings back
    // today.
    connect(RadioButton1, &QRadioButton::clicked, this, &Tform_birthday_remind::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &Tform_birthday_remind::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &Tform_birthday_remind::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &Tform_birthday_remind::RadioButton4Click);
    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_birthday_remind::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    InputHelpers::Center_On_Screen(this);
}

void Tform_birthday_remind::buildControls() {
    DateEdit1 = new BlankDateEdit(No_Date, this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    Label1 = new QLabel(QStringLiteral("选择日期(&D)："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(DateEdit1);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Reserves the width of a long lunar date. The layout keeps the dialog at its size hint, so a
    // wider label text would otherwise resize the window.
    Label2->setMinimumWidth(Label2->fontMetrics().horizontalAdvance(QStringLiteral("农历：十一月三十")));

    const auto radio = [this](const char* name, const QString& caption) {
        auto* b = new QRadioButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("今天(&T)"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("明天(&M)"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("后天(&A)"));
    RadioButton4 = radio("RadioButton4", QStringLiteral("指定日期(&S)"));
    RadioButton1->setChecked(true);

    // Holds the key of the list to narrow and starts empty. Birthday_Target knows two names,
    // zquery_hui_yuan_biao and zquery_yuan_gong_biao, in upper or lower case.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();

    std::tie(BitBtn_OK, BitBtn_Cancel) =
        InputHelpers::Make_Ok_Cancel_Buttons(this, InputHelpers::KeyCaptions::Hidden);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DateEdit1, 0, 1, 1, 3);
    grid->addWidget(Label2, 1, 1, 1, 3);
    grid->addWidget(RadioButton1, 2, 0);
    grid->addWidget(RadioButton2, 2, 1);
    grid->addWidget(RadioButton3, 2, 2);
    grid->addWidget(RadioButton4, 2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(InputHelpers::Ok_Cancel_Row(BitBtn_OK, BitBtn_Cancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(DateEdit1, RadioButton1);
    setTabOrder(RadioButton1, BitBtn_OK);
    setTabOrder(BitBtn_OK, BitBtn_Cancel);
}

QDate Tform_birthday_remind::chosenDate() const {
    // No_Date is itself a valid QDate. Passed on unchanged, it would make OK search for birthdays
    // on 09-14.
    const QDate d = DateEdit1->date();
    return d == No_Date ? QDate() : d;
}

void Tform_birthday_remind::RadioButton1Click() {
    if (RadioButton1->isChecked())
        DateEdit1->setDate(QDate::currentDate());
}

void Tform_birthday_remind::RadioButton2Click() {
    if (RadioButton2->isChecked())
        DateEdit1->setDate(QDate::currentDate().addDays(1));
}

void Tform_birthday_remind::RadioButton3Click() {
    if (RadioButton3->isChecked())
        DateEdit1->setDate(QDate::currentDate().addDays(2));
}

void Tform_birthday_remind::RadioButton4Click() {
    if (!RadioButton4->isChecked())
        return;
    // Changing to No_Date emits dateChanged, which clears the lunar label as well.
    DateEdit1->setDate(No_Date);
    DateEdit1->setFocus();
}

void Tform_birthday_remind::DateEdit1Change() {
    const QDate day = chosenDate();
    if (!day.isValid()) {
        Label2->clear();
        return;
    }
    // Outside the years the lunar table covers there is no lunar date to show.
    const QString lunar = LunarCalendar::Lunar_Date_Name(day);
    // Without a lunar name the label stays empty instead of showing the bare prefix.
    Label2->setText(lunar.isEmpty() ? QString() : QStringLiteral("农历：") + lunar);
}

void Tform_birthday_remind::BitBtn_OKClick() {
    const QDate day = chosenDate();
    if (!day.isValid()) {
        m_context.prompts().message(QStringLiteral("请选择日期。"));
        DateEdit1->setFocus();
        return;
    }
    // An unknown list name ends here, with the dialog still open.
    const auto target = BirthdayMatch::Birthday_Target(Edit1->text());
    if (!target)
        return;
    // The values fill the question marks by position, so where and values must stay together. For
    // 12 May the exact rule asks for 05-12, plus the lunar text if there is one; the containing
    // rule binds three values without a lunar date and five with one.
    const BirthdayMatch::BirthdayCondition condition =
        BirthdayMatch::Birthday_Condition(target->rule, BirthdayMatch::Birthday_Parameters(day));
    // A list that is not open has nothing to narrow.
    if (auto* list = qobject_cast<RegisterWindow*>(m_context.windows().find(target->window)))
        list->narrowList(condition.where, condition.values);
    // The dialog closes whether or not a list was narrowed.
    accept();
}

/*
 * Collects the delivery address and sending details for a sale, keeps them in a file and hands the
 * charge and a summary to the sale. The caller fills the fields with startNew() or
 * startFromFile(); setInfo() and info() move the address between the fields and a ShippingInfo.
 * BitBtn_OKClick checks the input, writes the file, updates the sale and extends the place lists,
 * in that order. BitBtn_SaveClick separately stores the address with the member at the sale.
 */
#include "checkout/dialogs/windows/Tform_shipping_information.h"

#include "core/app/AppContext.h"
#include "core/base/NumberHelpers.h"
#include "core/db/DbError.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/LookupCombos.h"
#include "core/windows/NumberBoxes.h"
#include "sales/engine/SaleEngine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tform_shipping_information::Tform_shipping_information(AppContext& context)
    : SaleDialogBase(context, QStringLiteral("form_shipping_information"), QStringLiteral("送货信息")) {
    buildLayout();
}

void Tform_shipping_information::buildLayout() {
    const auto edit = [this](const char* name) { return lineEdit(name); };
    Edit_Name = edit("Edit_Name");
    Edit_Address = edit("Edit_Address");
    ComboBox_Country = pickList("ComboBox_Country", QStringLiteral("GUO_JIA"));
    ComboBox_State = pickList("ComboBox_State", QStringLiteral("SHENG_FEN"));
    ComboBox_City = pickList("ComboBox_City", QStringLiteral("CHENG_SHI"));
    Edit_Zip = edit("Edit_Zip");
    Edit_Phone = edit("Edit_Phone");
    Edit_IM = edit("Edit_IM");
    Edit_Email = edit("Edit_Email");
    BitBtn_Save = button("BitBtn_Save", QStringLiteral("更新会员地址信息(Insert)"));
    Edit_Send_Company = edit("Edit_Send_Company");
    Edit_Send_PO = edit("Edit_Send_PO");
    Edit_Send_Amount = edit("Edit_Send_Amount");
    Edit_Send_Amount->setMaxLength(20);
    // The charge is typed as text; BitBtn_OKClick checks and reads it through NumberBoxes again
    // before using it.
    NumberBoxes::Install(Edit_Send_Amount, QStringLiteral("运费"));
    DateEdit_Send_Date = new QDateEdit(this);
    DateEdit_Send_Date->setObjectName(QStringLiteral("DateEdit_Send_Date"));
    DateEdit_Send_Date->setCalendarPopup(true);
    DateEdit_Send_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    BitBtn_OK = button("BitBtn_OK", QStringLiteral("确定(End)"));
    BitBtn_Cancel = button("BitBtn_Cancel", QStringLiteral("取消(Esc)"));

    auto* address = new QGroupBox(QStringLiteral("地址信息："), this);
    auto* addressForm = new QFormLayout(address);
    addressForm->addRow(QStringLiteral("*  姓名："), Edit_Name);
    addressForm->addRow(QStringLiteral("地址："), Edit_Address);
    addressForm->addRow(QStringLiteral("国家："), ComboBox_Country);
    addressForm->addRow(QStringLiteral("省份："), ComboBox_State);
    addressForm->addRow(QStringLiteral("城市："), ComboBox_City);
    addressForm->addRow(QStringLiteral("邮编："), Edit_Zip);
    addressForm->addRow(QStringLiteral("电话："), Edit_Phone);
    addressForm->addRow(QStringLiteral("ＱＱ号："), Edit_IM);
    addressForm->addRow(QStringLiteral("邮箱："), Edit_Email);
    addressForm->addRow(QString(), BitBtn_Save);
    auto* sending = new QGroupBox(QStringLiteral("运送信息："), this);
    auto* sendingForm = new QFormLayout(sending);
    sendingForm->addRow(QStringLiteral("公司："), Edit_Send_Company);
    sendingForm->addRow(QStringLiteral("单号："), Edit_Send_PO);
    sendingForm->addRow(QStringLiteral("运费："), Edit_Send_Amount);
    sendingForm->addRow(QStringLiteral("日期："), DateEdit_Send_Date);
    auto* right = new QVBoxLayout;
    right->addWidget(sending);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_OK);
    buttons->addWidget(BitBtn_Cancel);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(address, 3);
    layout->addLayout(right, 2);
    // The Tab order runs down the address column, then the sending fields, then the buttons. Each
    // neighbouring pair is linked, so the 16 widgets need 15 calls, and a new field has to be put
    // in at its place here.
    QWidget* order[] = {Edit_Name,        Edit_Address,       ComboBox_Country,  ComboBox_State,
                        ComboBox_City,    Edit_Zip,           Edit_Phone,        Edit_IM,
                        Edit_Email,       BitBtn_Save,        Edit_Send_Company, Edit_Send_PO,
                        Edit_Send_Amount, DateEdit_Send_Date, BitBtn_OK,         BitBtn_Cancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The size is fixed at what the layout asks for, but not below 620 by 340.
    setFixedSize(sizeHint().expandedTo(QSize(620, 340)));
    InputHelpers::Install_Input_Colors(this);

    connect(BitBtn_OK, &QPushButton::clicked, this, &Tform_shipping_information::BitBtn_OKClick);
    connect(BitBtn_Save, &QPushButton::clicked, this, &Tform_shipping_information::BitBtn_SaveClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reading and writing share this path, so startFromFile() finds what the last OK wrote.
QString Tform_shipping_information::filePath() const {
    return m_context.paths().path(QStringLiteral("receipts\\shipping_information.ini"));
}

// Needs a sale. With a member at the sale the address comes from the member's row; without one the
// address fields keep what they hold. The company and the number are not touched.
void Tform_shipping_information::startNew() {
    if (!m_sale)
        return;
    if (const SaleMember* member = m_sale->memberAtSale())
        setInfo(Shipping_From_Member(member->row));
    DateEdit_Send_Date->setDate(QDate::currentDate());
    Edit_Send_Amount->setText(m_sale->sale().engine().order().shipping.toString(2));
}

void Tform_shipping_information::startFromFile() {
    ShippingInfo s = ShippingInfo::read(filePath());
    // A date edit ignores an invalid date and would keep its old one, so today takes its place.
    if (!s.SendDate.isValid())
        s.SendDate = QDate::currentDate();
    // setInfo() covers the address part only; the sending fields are set one by one here.
    setInfo(s);
    DateEdit_Send_Date->setDate(s.SendDate);
    // The charge is the sale's, which may have changed since the file was written.
    if (m_sale)
        Edit_Send_Amount->setText(m_sale->sale().engine().order().shipping.toString(2));
    Edit_Send_Company->setText(s.SendCompany);
    Edit_Send_PO->setText(s.SendPo);
}

// setEditText() also takes a place that is missing from the drop-down list, so an address with an
// unlisted city is shown in full.
void Tform_shipping_information::setInfo(const ShippingInfo& s) {
    Edit_Name->setText(s.Name);
    Edit_Address->setText(s.Address);
    ComboBox_Country->setEditText(s.Country);
    ComboBox_State->setEditText(s.State);
    ComboBox_City->setEditText(s.City);
    Edit_Zip->setText(s.Zip);
    Edit_Phone->setText(s.Phone);
    Edit_IM->setText(s.IM);
    Edit_Email->setText(s.Email);
}

// Takes the texts as they stand, untrimmed, and the charge as text, not as a number.
ShippingInfo Tform_shipping_information::info() const {
    ShippingInfo s;
    s.Name = Edit_Name->text();
    s.Address = Edit_Address->text();
    s.Country = ComboBox_Country->currentText();
    s.State = ComboBox_State->currentText();
    s.City = ComboBox_City->currentText();
    s.Zip = Edit_Zip->text();
    s.Phone = Edit_Phone->text();
    s.Email = Edit_Email->text();
    s.IM = Edit_IM->text();
    s.SendCompany = Edit_Send_Company->text();
    s.SendPo = Edit_Send_PO->text();
    s.SendDate = DateEdit_Send_Date->date();
    s.SendAmount = Edit_Send_Amount->text();
    return s;
}

void Tform_shipping_information::showEvent(QShowEvent* event) {
    SaleDialogBase::showEvent(event);
    for (QComboBox* c : {ComboBox_Country, ComboBox_State, ComboBox_City})
        LookupCombos::Refill(c);
    // Only a member at the sale has an address to update, so the button is hidden otherwise.
    BitBtn_Save->setVisible(m_sale && m_sale->memberAtSale());
    Edit_Name->setFocus();
}

// Runs for OK and Cancel alike, as both end in done(). The sale's entry is cleared after the base
// class has finished the dialog.
void Tform_shipping_information::done(int result) {
    SaleDialogBase::done(result);
    if (m_sale)
        m_sale->clearEntry();
}

bool Tform_shipping_information::eventFilter(QObject* watched, QEvent* event) {
    const bool focusIn = event->type() == QEvent::FocusIn;
    if (focusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a drop-down or switching windows also moves the focus, though the user has not
        // changed fields. Without this test, coming back to the window would select the whole
        // charge again.
        const bool moved = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        // The lists refill on entering by themselves; the province list also on leaving it.
        const bool province = watched == ComboBox_State || watched == ComboBox_State->lineEdit();
        // An editable combo box has a line edit inside, and the focus event may arrive for either,
        // hence the two widgets in the test.
        if (!focusIn && province && moved)
            LookupCombos::Refill(ComboBox_State);
        // The charge is selected on entry so that typing replaces it.
        if (focusIn && watched == Edit_Send_Amount && moved)
            Edit_Send_Amount->selectAll();
    }
    // The events are only watched here; each one still goes on to the base class.
    return SaleDialogBase::eventFilter(watched, event);
}

bool Tform_shipping_information::previewKey(QKeyEvent* event) {
    QWidget* focus = focusWidget();
    switch (event->key()) {
        case Qt::Key_Insert:
            // click() works on a hidden button too. With no member at the sale, BitBtn_SaveClick
            // returns without doing anything.
            BitBtn_Save->click();
            return true;
        case Qt::Key_End:
            BitBtn_OK->click();
            return true;
        case Qt::Key_Escape:
            BitBtn_Cancel->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses a focused button and otherwise moves on. After the e-mail field it
            // goes to the save button if that can be used, else to the sending company; after the
            // date it goes to OK.
            if (auto* b = qobject_cast<QPushButton*>(focus)) {
                b->click();
            } else if (focus == Edit_Email) {
                if (BitBtn_Save->isVisible() && BitBtn_Save->isEnabled())
                    BitBtn_Save->setFocus();
                else
                    Edit_Send_Company->setFocus();
            } else if (focus == DateEdit_Send_Date) {
                BitBtn_OK->setFocus();
            } else {
                InputHelpers::Move_Focus_By_Key(this, event->key(), true);
            }
            return true;
        default:
            return moveFocusKeys(event);
    }
}

// Nothing is stored until all checks have passed. The name is the one field that must be filled
// in; blanks alone do not count.
void Tform_shipping_information::BitBtn_OKClick() {
    if (Edit_Name->text().trimmed().isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入收货人姓名。"));
        Edit_Name->setFocus();
        return;
    }
    if (!NumberBoxes::Check(m_context.prompts(), {Edit_Send_Amount}))
        return;
    const std::optional<Money> charge = NumberBoxes::Value(Edit_Send_Amount);
    // A charge without a value is tested as zero. Only the sale's engine can tell whether the
    // amount fits, so without a sale this test is skipped.
    if (m_sale && !m_sale->sale().engine().shippingFits(charge.value_or(Money()))) {
        m_context.prompts().message(Bad_Number_Text(QStringLiteral("运费")));
        Edit_Send_Amount->setFocus();
        Edit_Send_Amount->selectAll();
        return;
    }
    // The shipping file keeps the charge as a plain number to the cent, whatever form it was
    // pasted in.
    if (charge && Money::parse(Edit_Send_Amount->text()) != charge)
        Edit_Send_Amount->setText(charge->toPlainString());
    // Read after the charge text may have been rewritten above, so the file and the sale get the
    // same amount.
    const ShippingInfo s = info();
    QString error;
    // The file comes before the sale: if it cannot be written, the sale keeps its old summary and
    // charge and the window stays open.
    if (!s.write(filePath(), &error)) {
        m_context.prompts().message(QStringLiteral("送货信息不能保存：") + error);
        return;
    }
    if (m_sale) {
        m_sale->sale().setShippingSummary(s.summary());
        m_sale->sale().engine().setShipping(Money::parseOrZero(s.SendAmount));
    }
    // Hands the three places to the stored lists behind the drop-downs. If this fails the window
    // stays open, although the file and the sale already have the new data.
    const bool listsSaved = guarded(QStringLiteral("保存地区列表失败。"), [&] {
        ReferenceLists::Extend_List(m_context.db(), QStringLiteral("GUO_JIA"), {s.Country});
        ReferenceLists::Extend_List(m_context.db(), QStringLiteral("SHENG_FEN"), {s.State});
        ReferenceLists::Extend_List(m_context.db(), QStringLiteral("CHENG_SHI"), {s.City});
    });
    if (listsSaved)
        accept();
}

void Tform_shipping_information::BitBtn_SaveClick() {
    // Checked again here because the Insert key gets this far even when the button is hidden.
    const SaleMember* member = m_sale ? m_sale->memberAtSale() : nullptr;
    if (!member)
        return;
    const ShippingInfo s = info();
    const bool stored = guarded(QStringLiteral("更新会员地址失败。"), [&] {
        Update_Member_Address(m_context.db(), member->row.value(QStringLiteral("ID")).toLongLong(), s);
    });
    // After a failed update the sale's copy of the member stays as it was, in step with the
    // database.
    if (!stored)
        return;
    // The member at the sale is read-only here, so a copy gets the new address and is given back
    // to the engine. A later startNew() then fills in the new address without reading the
    // database.
    SaleMember updated = *member;
    const std::pair<const char*, QString> columns[] = {
        {"DI_ZHI", s.Address}, {"GUO_JIA", s.Country}, {"SHENG_FEN", s.State}, {"CHENG_SHI", s.City},
        {"YOU_BIAN", s.Zip},   {"DIAN_HUA", s.Phone},  {"YOU_XIANG", s.Email}, {"IM_HAO", s.IM}};
    for (const auto& [column, value] : columns)
        updated.row.insert(QString::fromLatin1(column), value.trimmed());
    m_sale->sale().engine().setMember(updated);
    m_context.prompts().message(QStringLiteral("更新成功。"));
}

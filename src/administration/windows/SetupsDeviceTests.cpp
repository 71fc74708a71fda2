/*
 * Runs the try-out buttons of the hardware page: receipt printer, cash drawer, customer display
 * and barcode scale, plus the file picker for the drawer program. The test handlers read the
 * controls by object name, check the input in order and, at the first problem, show a message,
 * usually lead to the control concerned and return. Only when the checks pass does a test go out
 * to a device. printWithShownPrinter can also print for the receipt page, told apart by its flag.
 */
#include "administration/settings/DeviceTestRules.h"
#include "administration/settings/ScaleBarcodeTest.h"
#include "administration/windows/Tform_setups.h"
#include "core/app/AppContext.h"
#include "core/windows/Openers.h"
#include "pos_devices/devices/CashDrawer.h"
#include "pos_devices/devices/CustomerDisplay.h"
#include "pos_devices/devices/DisplayDriver.h"
#include "pos_devices/devices/ReceiptPrinter.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

// Every test works with the values on the hardware page, saved or not; a message ends it.

ReceiptPrinter Tform_setups::receiptPrinter() const {
    // Made anew on each call from the context's current services, so it can be kept for one job or
    // used as a temporary.
    return ReceiptPrinter(
        DeviceContext{m_context.settings(), m_context.printers(), m_ports, m_context.prompts()},
        m_context.paths());
}

// Prints with the printer or port chosen on screen. The printer test also makes sure the
// port exists; the receipt page shows the hardware page when no printer is chosen.
void Tform_setups::printWithShownPrinter(const QString& text, bool fromReceiptPage) {
    UserPrompts& prompts = m_context.prompts();
    ReceiptPrinter printer = receiptPrinter();
    if (findChild<QAbstractButton*>(QStringLiteral("RadioButton_Print_By_Driver"))->isChecked()) {
        const QString name = textOf("ComboBox_Printer_Name");
        const bool none = m_context.printers().installedPrinters().isEmpty();
        if (none || name.trimmed().isEmpty()) {
            // none picks the message: without installed printers there is nothing to choose, so
            // the combo is not dropped down either.
            prompts.message(none ? QStringLiteral("未安装打印机或打印机驱动，请安装。")
                                 : QStringLiteral("请选择打印机。"));
            // The printer combo sits on the hardware page, so that page comes to the front before
            // the list drops down.
            if (fromReceiptPage)
                PageControl1->setCurrentWidget(TabSheet_Hardware);
            if (!none)
                dropDown("ComboBox_Printer_Name");
            return;
        }
        if (findChild<QAbstractButton*>(QStringLiteral("CheckBox_Raw_Mode"))->isChecked())
            printer.Print_Text_Raw(name, text);
        else
            printer.Print_Text_On_Canvas(name, text, ReceiptPrinter::Receipt_Font_Size, false);
    }
    // The two radio buttons exclude each other, so at most one branch prints; with neither chosen,
    // nothing happens and no message appears.
    if (findChild<QAbstractButton*>(QStringLiteral("RadioButton_Print_By_Port"))->isChecked()) {
        const QString port = textOf("ComboBox_Printer_Port");
        if (port.trimmed().isEmpty()) {
            prompts.message(QStringLiteral("请选择要打印的端口。"));
            dropDown("ComboBox_Printer_Port");
            return;
        }
        // From the receipt page a missing port is not reported here; the text goes straight to
        // Print_Text_To_Port.
        if (!fromReceiptPage && !printer.Port_Available(port)) {
            prompts.message(QStringLiteral("当前选择的端口不存在。"));
            focusControl("ComboBox_Printer_Port");
            return;
        }
        printer.Print_Text_To_Port(port, text);
    }
}

void Tform_setups::BitBtn_Test_PrinterClick() {
    const QString text = textOf("Edit_Print_Test_Text");
    if (text.trimmed().isEmpty()) {
        m_context.prompts().message(QStringLiteral("请输入打印测试文本"));
        focusControl("Edit_Print_Test_Text");
        return;
    }
    printWithShownPrinter(text, false);
}

namespace {

// The command of one way's five edits; nothing (the message shown, the edit focused) when a
// value is no whole number from 0 to 255 or no edit holds one.
std::optional<QByteArray> drawerCommand(QWidget* window, UserPrompts& prompts, const QString& prefix) {
    // Expects five QLineEdits below window, named prefix plus 1 to 5. They have to exist, as the
    // found pointers are used at once.
    std::array<QString, 5> values;
    for (int i = 0; i < 5; ++i)
        values[std::size_t(i)] = window->findChild<QLineEdit*>(prefix + QString::number(i + 1))->text();
    int bad = 0;
    const std::optional<QByteArray> command = DeviceTestRules::Drawer_Test_Command(values, &bad);
    if (!command || command->isEmpty()) {
        prompts.message(command ? QStringLiteral("请输入开钱箱命令。")
                                : QStringLiteral("开钱箱命令必须是0到255的整数。"));
        // bad counts from 0 and the edits from 1: bad = 2 focuses the edit ending in 3. With a
        // valid but empty command the first edit gets the focus.
        window->findChild<QLineEdit*>(prefix + QString::number(command ? 1 : bad + 1))->setFocus();
        return std::nullopt;
    }
    return command;
}

}  // namespace

void Tform_setups::BitBtn_Test_Cash_DrawerClick() {
    UserPrompts& prompts = m_context.prompts();
    CashDrawer drawer(DeviceContext{m_context.settings(), m_context.printers(), m_ports, prompts});
    const auto checked = [this](const char* name) {
        return findChild<QAbstractButton*>(QLatin1String(name))->isChecked();
    };
    // A test opens the drawer without a sale: it asks for the password as the drawer key does.
    const auto allowed = [this] { return Openers(m_context).Confirm_Drawer_Password(); };
    if (checked("RadioButton_Open_Cash_Drawer_By_Driver")) {
        if (m_context.printers().installedPrinters().isEmpty()) {
            prompts.message(QStringLiteral("未安装打印机和打印机驱动，请安装。"));
            return;
        }
        const QString name = textOf("ComboBox_Cash_Drawer_Printer_Name");
        if (name.trimmed().isEmpty()) {
            prompts.message(QStringLiteral("请选择打印机。"));
            dropDown("ComboBox_Cash_Drawer_Printer_Name");
            return;
        }
        const auto command = drawerCommand(this, prompts, QStringLiteral("Edit_Cash_Drawer_Command"));
        if (!command)
            return;
        // The password comes last, after the printer and the command have passed, so nobody types
        // it for a test the input would stop anyway.
        if (allowed())
            drawer.Open_Drawer_By_Printer(name, *command);
    }
    if (checked("RadioButton_Open_Cash_Drawer_By_Port")) {
        const QString port = textOf("ComboBox_Cash_Drawer_Port");
        if (port.trimmed().isEmpty()) {
            prompts.message(QStringLiteral("请选择端口。"));
            dropDown("ComboBox_Cash_Drawer_Port");
            return;
        }
        // Port_Available belongs to ReceiptPrinter, so a temporary one is built just to ask about
        // the drawer's port.
        if (!receiptPrinter().Port_Available(port)) {
            prompts.message(QStringLiteral("当前选择的端口不存在。"));
            focusControl("ComboBox_Cash_Drawer_Port");
            return;
        }
        const auto command = drawerCommand(this, prompts, QStringLiteral("Edit_Cash_Drawer_Port_Command"));
        if (!command)
            return;
        if (allowed())
            drawer.Open_Drawer_By_Port(port, *command);
    }
    if (checked("RadioButton_Open_Cash_Drawer_By_Card")) {
        const QString program = textOf("Edit_Card_File");
        // isFile() is false for an empty path and for a folder too, so both get the same message
        // as a missing program.
        if (!QFileInfo(program).isFile()) {
            prompts.message(QStringLiteral("钱箱驱动文件不存在，请选择驱动文件。"));
            focusControl("Edit_Card_File");
            return;
        }
        if (allowed())
            drawer.Open_Drawer_By_Card(program);
    }
}

void Tform_setups::BitBtn_Select_Card_FileClick() {
    // Without a chosen file the edit keeps its text.
    if (const auto file =
            m_context.prompts().openFileName(QStringLiteral("选择文件"), QStringLiteral("所有文件(*)")))
        findChild<QLineEdit*>(QStringLiteral("Edit_Card_File"))->setText(*file);
}

// The display shows the test text with the total lamp, through the port and rate on screen.
void Tform_setups::BitBtn_Test_Customer_DisplayClick() {
    UserPrompts& prompts = m_context.prompts();
    // All three texts are trimmed up front, so input of spaces alone counts as empty below. The
    // order of the checks decides which problem is reported first.
    const QString port = textOf("ComboBox_Customer_Display_Port").trimmed();
    const QString rateText = textOf("ComboBox_Customer_Display_Bit_Rate").trimmed();
    const QString text = textOf("Edit_Customer_Display_Test_Text").trimmed();
    if (port.isEmpty()) {
        prompts.message(QStringLiteral("请选择端口。"));
        dropDown("ComboBox_Customer_Display_Port");
        return;
    }
    if (!receiptPrinter().Port_Available(port)) {
        prompts.message(QStringLiteral("当前选择的端口不存在。"));
        focusControl("ComboBox_Customer_Display_Port");
        return;
    }
    if (rateText.isEmpty()) {
        prompts.message(QStringLiteral("请选择比特率。"));
        dropDown("ComboBox_Customer_Display_Bit_Rate");
        return;
    }
    if (text.isEmpty()) {
        prompts.message(QStringLiteral("请输入测试文本。"));
        focusControl("Edit_Customer_Display_Test_Text");
        return;
    }
    // The rate combo is editable, so it can hold text that is no number. The parsed value goes to
    // the driver, while the text goes into the settings below.
    const std::optional<int> rate = DeviceTestRules::Display_Test_Rate(rateText);
    if (!rate) {
        prompts.message(QStringLiteral("波特率必须是整数。"));
        focusControl("ComboBox_Customer_Display_Bit_Rate");
        return;
    }
    // The till's own display lets go of the port while the test holds it.
    if (m_context.devices().Release_Display)
        m_context.devices().Release_Display();
    DisplayDriver driver(m_ports);
    driver.com_init(CustomerDisplay::Display_Port_Number(port), *rate);
    // A copy of the station settings is changed, so the enabled flag, port and rate hold for this
    // test alone. The display is switched on in it whatever the check box on the page says.
    StationSettings shown = m_context.settings();
    shown.Display_Enabled = true;
    shown.Display_Port = port;
    shown.Display_Bit_Rate = rateText;
    CustomerDisplay display(shown, driver);
    // The result of this first send is dropped; the message depends on the second, which carries
    // the typed text.
    display.Send_To_Customer_Display(QStringLiteral("fff"), -1);
    if (!display.Send_To_Customer_Display(text, 2))
        prompts.message(QStringLiteral("端口设置错误或波特率设置错误，请重设,保存后重启软件生效。"));
}

void Tform_setups::BitBtn_Test_Barcode_ScaleClick() {
    UserPrompts& prompts = m_context.prompts();
    const ScaleBarcodeTest::Layout layout = ScaleBarcodeTest::Layout::fromTexts(
        textOf("Edit_Identification_Code"), textOf("Edit_Barcode_Digits"), textOf("Edit_Money_Weight_Digits"),
        textOf("Edit_Integer_Digits"), textOf("Edit_Decimal_Digits"), textOf("Edit_Random_Code_Digits"));
    if (const QString problem = ScaleBarcodeTest::Layout_Problem(layout); !problem.isEmpty()) {
        prompts.message(problem);
        // Only a blank identification code gets the focus; other layout problems are just
        // reported.
        if (layout.identification.isEmpty())
            focusControl("Edit_Identification_Code");
        return;
    }
    const std::optional<QString> typed =
        prompts.input(QStringLiteral("电子条码称测试"), ScaleBarcodeTest::Label_Prompt(layout));
    // No typed label ends the test without a message.
    if (!typed)
        return;
    const ScaleBarcodeTest::Answer answer = ScaleBarcodeTest::Read_Label(layout, *typed);
    // An answer of kind Nothing stays silent.
    if (answer.kind != ScaleBarcodeTest::Answer::Kind::Nothing)
        prompts.message(answer.message);
}

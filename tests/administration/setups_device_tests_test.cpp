/*
 * Drives the settings window through its own controls and checks what the test buttons do: bytes
 * that reach a pseudo-terminal or a CUPS queue, and prompts that the fixture records. Qt Test runs
 * init before a test function or data row and cleanup after it, so the window, paths and database
 * start fresh. A test maps port names to devices, fills controls by object name, clicks a button,
 * then compares messages and output. Several tests click more than once, and their message lists
 * add up over the whole test.
 */
#include "administration/windows/SetupsWindows.h"
#include "administration/windows/Tform_setups.h"
#include "core/base/IniFile.h"
#include "core/base/LegacyCodec.h"
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "pos_devices/devices/CupsCapture.h"
#include "pos_devices/devices/CupsPrinterCatalog.h"
#include "pos_devices/devices/PtyPair.h"
#include "support/LockAnswerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Drawer and receipt jobs go to separate queues, so a capture of one does not pick up jobs of the
// other.
const QString Receipt_Queue = u"pos_setups_receipt"_s;
const QString Drawer_Queue = u"pos_setups_drawer"_s;

}  // namespace

// The device tests of the settings window with the values on screen: ports are
// pseudo-terminals, printers the CUPS test queues whose jobs are read back.
class SetupsDeviceTestsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drawerByPort_data();
    void drawerByPort();
    void drawerByPrinter();
    void printerTest();
    void displayTest_data();
    void displayTest();
    void scaleTest();
    void previewPrint();
    void cardProgramMustExist();

private:
    // Searches the window's whole widget tree by object name and type. A missing control ends the
    // run through qFatal, so callers use the result without a null check.
    template <class T>
    T* child(const QString& name) {
        T* w = m_window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // Takes the name of a combo box or a line edit; plain text edits are set directly in
    // previewPrint. A combo box that is not editable accepts just the texts in its list.
    void setText(const QString& name, const QString& text) {
        QWidget* w = child<QWidget>(name);
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentText(text);
        else
            qobject_cast<QLineEdit*>(w)->setText(text);
    }
    // Clicks instead of calling setChecked, so the box's clicked signal fires as it does for a
    // user. A box that is already on is left alone, since a click would turn it off.
    void enable(const QString& box) {
        auto* b = child<QCheckBox>(box);
        if (!b->isChecked())
            b->click();
    }
    // Writes one port name and its device path to the fixture's own ports file. The tests call it
    // after init has opened the window, so they count on the mapping being read later than that.
    void mapPort(const QString& key, const QString& device) {
        IniFile(m_f->context.paths().path(u"privates\\ports.ini"_s)).writeString(u"Ports"_s, key, device);
    }

    std::unique_ptr<ShellFixture> m_f;
    // A drawer test opens the drawer without a sale: the administrator's password is asked.
    std::unique_ptr<LockAnswerer> m_lock;
    // The context gets a pointer to this catalog. As a member of the test object it outlives the
    // fixture, which is rebuilt for each run.
    CupsPrinterCatalog m_printers;
    // Turns null by itself if the window is destroyed elsewhere, so the delete in cleanup cannot
    // hit it twice.
    QPointer<Tform_setups> m_window;
};

// The fixture comes first because the later steps work on its context. The window is opened
// through Openers and then looked up by name; the cast gives null for a missing window or another
// class, and the last check stops the test there.
void SetupsDeviceTestsTest::init() {
    m_f = std::make_unique<ShellFixture>();
    m_lock = std::make_unique<LockAnswerer>(u"946"_s);
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    m_f->context.session().Current_User_Code = u"admin"_s;
    m_f->context.setPrinterCatalog(&m_printers);
    registerSetupWindows(m_f->context);
    Openers(m_f->context).Open_Setups_Window(1);
    m_window = qobject_cast<Tform_setups*>(m_f->context.windows().find(u"form_setups"_s));
    QVERIFY(m_window);
}

// The window goes first, while the context it was opened with still exists; the fixture that holds
// the context goes last.
void SetupsDeviceTestsTest::cleanup() {
    delete m_window;
    m_lock.reset();
    m_f.reset();
}

// A row has five command texts, one per edit, the bytes expected at the port and the single
// expected message. An empty message means that no prompt may appear.
void SetupsDeviceTestsTest::drawerByPort_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("message");

    // 27 is hex 1b and 112 is hex 70. They stand in edits 1 and 3, yet arrive next to each other,
    // with nothing sent for the gap.
    QTest::newRow("empty edits are skipped")
        << "COM5" << QStringList{u"27"_s, {}, u"112"_s, {}, {}} << QByteArray::fromHex("1b70") << QString();
    // No byte but 0 to 255 reaches the drawer: 368 is no 112, nor a code pasted in a byte.
    QTest::newRow("a byte above 255") << "COM5" << QStringList{u"368"_s, {}, {}, {}, {}} << QByteArray()
                                      << "开钱箱命令必须是0到255的整数。";
    QTest::newRow("a code in a byte") << "COM5" << QStringList{u"27"_s, u"112"_s, u"69012345"_s, {}, {}}
                                      << QByteArray() << "开钱箱命令必须是0到255的整数。";
    // Stored in a byte, -1 would become 255, so the range has to be checked on the whole number.
    QTest::newRow("a byte below 0") << "COM5" << QStringList{u"27"_s, u"-1"_s, {}, {}, {}} << QByteArray()
                                    << "开钱箱命令必须是0到255的整数。";
    // The drawer refuses a command of control bytes only, as the checkout's does.
    QTest::newRow("27 and 0 only") << "COM5" << QStringList{u"27"_s, {}, u"0"_s, {}, {}} << QByteArray()
                                   << "开钱箱命令不能为空。";
    // Five blank edits get a different message from the row above, where numbers were entered.
    QTest::newRow("no command") << "COM5" << QStringList(5, QString()) << QByteArray()
                                << "请输入开钱箱命令。";
    QTest::newRow("not a number") << "COM5" << QStringList{u"27"_s, u"p"_s, {}, {}, {}} << QByteArray()
                                  << "开钱箱命令必须是0到255的整数。";
    // The port is a single blank, which has to count as no choice.
    QTest::newRow("empty port") << " " << QStringList{u"27"_s, {}, {}, {}, {}} << QByteArray()
                                << "请选择端口。";
    QTest::newRow("port without device")
        << "COM9" << QStringList{u"27"_s, {}, {}, {}, {}} << QByteArray() << "当前选择的端口不存在。";
}

void SetupsDeviceTestsTest::drawerByPort() {
    QFETCH(QString, port);
    QFETCH(QStringList, commands);
    QFETCH(QByteArray, sent);
    QFETCH(QString, message);
    PtyPair pty;
    QVERIFY(pty.isOpen());
    mapPort(u"COM5"_s, pty.device());
    mapPort(u"COM9"_s, m_f->context.paths().path(u"no-such-device"_s));
    enable(u"CheckBox_Enable_Cash_Drawer"_s);
    child<QRadioButton>(u"RadioButton_Open_Cash_Drawer_By_Port"_s)->click();
    setText(u"ComboBox_Cash_Drawer_Port"_s, port);
    // The edits are numbered from 1 and the list from 0, so a row needs five entries.
    for (int i = 0; i < 5; ++i)
        setText(u"Edit_Cash_Drawer_Port_Command%1"_s.arg(i + 1), commands.at(i));
    child<QPushButton>(u"BitBtn_Test_Cash_Drawer"_s)->click();
    QCOMPARE(m_f->prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(pty.read(sent.size()), sent);
    // The password is asked once the screen's port and command pass their checks.
    const bool checked = !sent.isEmpty() || message == u"开钱箱命令不能为空。";
    QCOMPARE(m_lock->shown, checked ? 1 : 0);
    // Nothing of it is saved by the test.
    QVERIFY(m_window->store().hasChanges(m_window->record(), true));
    QCOMPARE(m_f->context.db().scalar(u"SELECT DUAN_KOU_DA_KAI FROM QIAN_XIANG_SHE_ZHI_BIAO"_s).toInt(), 0);
}

void SetupsDeviceTestsTest::drawerByPrinter() {
    CupsCapture capture(Drawer_Queue);
    enable(u"CheckBox_Enable_Cash_Drawer"_s);
    child<QRadioButton>(u"RadioButton_Open_Cash_Drawer_By_Driver"_s)->click();
    setText(u"ComboBox_Cash_Drawer_Printer_Name"_s, Drawer_Queue);
    // This first click sends the commands the window opened with: 27, 112, 0, 60 and 255, which is
    // 1b70003cff.
    child<QPushButton>(u"BitBtn_Test_Cash_Drawer"_s)->click();
    setText(u"Edit_Cash_Drawer_Command2"_s, QString());
    // A blank counts as empty just as the cleared edit 2 does. Without 112 and 60 the second job
    // is 27, 0, 255, or 1b00ff; the 0 is a real byte and stays.
    setText(u"Edit_Cash_Drawer_Command4"_s, u" "_s);
    // The drawer's printer is the one on screen, not the saved one.
    QCOMPARE(m_f->context.settings().Drawer_Printer_Name, QString());
    child<QPushButton>(u"BitBtn_Test_Cash_Drawer"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList());
    QCOMPARE(capture.jobs(),
             (QList<QByteArray>{QByteArray::fromHex("1b70003cff"), QByteArray::fromHex("1b00ff")}));
    setText(u"ComboBox_Cash_Drawer_Printer_Name"_s, QString());
    child<QPushButton>(u"BitBtn_Test_Cash_Drawer"_s)->click();
    // The list holds this one message because the two clicks that printed raised none.
    QCOMPARE(m_f->prompts.messages, QStringList{u"请选择打印机。"_s});
}

void SetupsDeviceTestsTest::printerTest() {
    CupsCapture capture(Receipt_Queue);
    PtyPair pty;
    mapPort(u"COM6"_s, pty.device());
    enable(u"CheckBox_Enable_Printer"_s);
    setText(u"Edit_Print_Test_Text"_s, QString());
    child<QPushButton>(u"BitBtn_Test_Printer"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"请输入打印测试文本"_s});
    // hasFocus needs an active window, which a run without a desktop may not give. The window's
    // own focusWidget covers that case.
    QVERIFY(child<QLineEdit>(u"Edit_Print_Test_Text"_s)->hasFocus() ||
            m_window->focusWidget() == child<QLineEdit>(u"Edit_Print_Test_Text"_s));

    // Raw to the queue on screen, not saved.
    const QString text = u"打印测试，ABC"_s;
    setText(u"Edit_Print_Test_Text"_s, text);
    child<QRadioButton>(u"RadioButton_Print_By_Driver"_s)->click();
    child<QCheckBox>(u"CheckBox_Raw_Mode"_s)->setChecked(true);
    setText(u"ComboBox_Printer_Name"_s, Receipt_Queue);
    child<QPushButton>(u"BitBtn_Test_Printer"_s)->click();
    const QList<QByteArray> jobs = capture.jobs();
    QCOMPARE(jobs.size(), 1);
    // The text was typed with a full-width comma, but the raw job carries an ASCII one. Just the
    // start is compared, as more bytes may follow the text.
    QVERIFY2(jobs.first().startsWith(LegacyCodec().encode(u"打印测试,ABC"_s)),
             jobs.first().toHex().constData());

    // To the port on screen.
    child<QRadioButton>(u"RadioButton_Print_By_Port"_s)->click();
    setText(u"ComboBox_Printer_Port"_s, u"COM6"_s);
    child<QPushButton>(u"BitBtn_Test_Printer"_s)->click();
    // The port gets the text as typed, full-width comma included, unlike the printer queue above.
    const QByteArray expected = LegacyCodec().encode(text);
    QVERIFY(pty.read(expected.size()).startsWith(expected));
    // Still the one message from the empty text, so neither print raised a prompt.
    QCOMPARE(m_f->prompts.messages.size(), 1);
}

void SetupsDeviceTestsTest::displayTest_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("message");

    // 17 bytes: ESC Q A and a return with no text between them, then ESC s 2, then ESC Q A with
    // the text and its return.
    const QByteArray frames = QByteArray("\x1bQA\r\x1bs2\x1bQA") + "100.00\r";
    QTest::newRow("LPT3 is display port 3") << "LPT3"
                                            << "9600"
                                            << "100.00" << frames << QString();
    QTest::newRow("rate in letters") << "LPT3"
                                     << "fast"
                                     << "100.00" << QByteArray() << "波特率必须是整数。";
    // A blank rate is reported as not chosen, while letters are reported as not a whole number.
    QTest::newRow("empty rate") << "LPT3"
                                << " "
                                << "100.00" << QByteArray() << "请选择比特率。";
    QTest::newRow("empty text") << "LPT3"
                                << "9600"
                                << "" << QByteArray() << "请输入测试文本。";
    QTest::newRow("empty port") << ""
                                << "9600"
                                << "100.00" << QByteArray() << "请选择端口。";
    QTest::newRow("port without device") << "COM9"
                                         << "9600"
                                         << "100.00" << QByteArray() << "当前选择的端口不存在。";
}

void SetupsDeviceTestsTest::displayTest() {
    QFETCH(QString, port);
    QFETCH(QString, rate);
    QFETCH(QString, text);
    QFETCH(QByteArray, sent);
    QFETCH(QString, message);
    PtyPair pty;
    mapPort(u"LPT3"_s, pty.device());
    // Both keys lead to the same terminal, so the bytes are found whether the port is looked up as
    // LPT3 or as 3.
    mapPort(u"3"_s, pty.device());
    mapPort(u"COM9"_s, m_f->context.paths().path(u"no-such-device"_s));
    // The saved settings keep the display off on COM1: the test uses what is on screen.
    QVERIFY(!m_f->context.settings().Display_Enabled);
    enable(u"CheckBox_Enable_Customer_Display"_s);
    setText(u"ComboBox_Customer_Display_Port"_s, port);
    setText(u"ComboBox_Customer_Display_Bit_Rate"_s, rate);
    setText(u"Edit_Customer_Display_Test_Text"_s, text);
    child<QPushButton>(u"BitBtn_Test_Customer_Display"_s)->click();
    QCOMPARE(m_f->prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(pty.read(sent.size()), sent);
}

void SetupsDeviceTestsTest::scaleTest() {
    enable(u"CheckBox_Enable_Barcode_Scale"_s);
    // The integer and decimal digits must add up to the length of the weight or amount code. With
    // 3 decimals the sum is off, with 2 it fits; the other fields keep the values they opened
    // with.
    setText(u"Edit_Decimal_Digits"_s, u"3"_s);
    child<QPushButton>(u"BitBtn_Test_Barcode_Scale"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"整数位+小数位必须等于重量码/金额码位数。"_s});
    // The digit check comes before the barcode question, so nothing has been asked yet.
    QVERIFY(m_f->prompts.inputs.isEmpty());
    setText(u"Edit_Decimal_Digits"_s, u"2"_s);
    // Answers for the next two clicks: a barcode of 12 digits, one short of 13, and then a
    // cancelled input.
    m_f->prompts.inputAnswers << u"885678904567"_s << std::nullopt;
    child<QPushButton>(u"BitBtn_Test_Barcode_Scale"_s)->click();
    child<QPushButton>(u"BitBtn_Test_Barcode_Scale"_s)->click();
    QCOMPARE(m_f->prompts.inputs, QStringList(2, u"请输入13位以\"88\"开头的条码："_s));
    QCOMPARE(m_f->prompts.messages.last(), u"条码位数至少为：13位。"_s);
    // One message for the digits and one for the short barcode; the cancelled input adds none.
    QCOMPARE(m_f->prompts.messages.size(), 2);
}

void SetupsDeviceTestsTest::previewPrint() {
    CupsCapture capture(Receipt_Queue);
    auto* pages = child<QTabWidget>(u"PageControl1"_s);
    child<QPushButton>(u"SpeedButton_Receipt_Set"_s)->click();
    child<QPlainTextEdit>(u"Memo_Receipt_template"_s)->setPlainText(u"No:[单号]\n[合计]"_s);
    child<QPushButton>(u"BitBtn_Receipt_Preview"_s)->click();
    // The preview fills the placeholders with sample values: 001 for the number and 120.00 for the
    // total.
    QCOMPARE(child<QPlainTextEdit>(u"Memo_Print_Preview"_s)->toPlainText(), u"No:001\n120.00"_s);
    // No printer chosen: the hardware page shows.
    setText(u"ComboBox_Printer_Name"_s, QString());
    child<QPushButton>(u"BitBtn_Receipt_Print_Test"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"请选择打印机。"_s});
    QCOMPARE(pages->currentWidget()->objectName(), u"TabSheet_Hardware"_s);
    // An edited template prints the preview made before it.
    child<QPlainTextEdit>(u"Memo_Receipt_template"_s)->setPlainText(u"changed"_s);
    child<QCheckBox>(u"CheckBox_Raw_Mode"_s)->setChecked(true);
    setText(u"ComboBox_Printer_Name"_s, Receipt_Queue);
    child<QPushButton>(u"BitBtn_Receipt_Print_Test"_s)->click();
    const QList<QByteArray> jobs = capture.jobs();
    QCOMPARE(jobs.size(), 1);
    // The job has the preview's text, not "changed". Line ends become CR LF, and after the one
    // that closes 120.00 three empty lines follow.
    QCOMPARE(jobs.first(), QByteArray("No:001\r\n120.00\r\n\r\n\r\n\r\n"));
    // Neither the preview nor the print may write the edited template to disk.
    QVERIFY(!QFile::exists(m_f->context.paths().path(u"receipts\\receipt_text.ini"_s)));
}

void SetupsDeviceTestsTest::cardProgramMustExist() {
    enable(u"CheckBox_Enable_Cash_Drawer"_s);
    child<QRadioButton>(u"RadioButton_Open_Cash_Drawer_By_Card"_s)->click();
    // Queues the path that the file dialog will return; no such file is created in the fixture's
    // folder.
    m_f->prompts.fileAnswers << m_f->context.paths().path(u"missing.sh"_s);
    child<QPushButton>(u"BitBtn_Select_Card_File"_s)->click();
    // Choosing the file puts its path in the edit without a check. The missing file is reported
    // when the drawer is tested.
    QCOMPARE(child<QLineEdit>(u"Edit_Card_File"_s)->text(), m_f->context.paths().path(u"missing.sh"_s));
    child<QPushButton>(u"BitBtn_Test_Cash_Drawer"_s)->click();
    QCOMPARE(m_f->prompts.messages, QStringList{u"钱箱驱动文件不存在，请选择驱动文件。"_s});
}

// Creates the QApplication that the widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(SetupsDeviceTestsTest)
#include "setups_device_tests_test.moc"

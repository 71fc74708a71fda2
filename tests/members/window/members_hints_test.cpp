/*
 * Checks the status bar help of the members window: hovering a control must show exactly its own
 * sentence, and leaving it must bring back what stood there before. One table pairs control names
 * with sentences and serves both tests, once as the rows of the hover test and once as the full
 * list of controls that may carry help at all. Each data row works on a fresh fixture, database
 * connection and window. A sentence reworded in the window, or a control given help there,
 * therefore needs the same change in the table.
 */
#include "core/windows/Openers.h"
#include "core/windows/ShellFixture.h"
#include "members/window/MemberWindows.h"
#include "members/window/Tform_members.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every control of the members window that writes a help line, with its sentence.
const QVector<std::pair<const char*, QString>>& Hints() {
    // The static is built on the first call and lives to the end of the run, so the returned
    // reference stays valid. The names are pointers to string literals, which lets them go
    // unchanged to QTest::newRow and findChild.
    static const QVector<std::pair<const char*, QString>> hints = {
        {"SpeedButton_List", u"点击此按钮，显示会员资料列表。快捷键：Alt+L。"_s},
        {"SpeedButton_Add", u"点击此按钮，添加新会员资料。快捷键：Alt+A。"_s},
        {"SpeedButton_Edit", u"点击此按钮，编辑当前选择会员资料。快捷键：Alt+E。"_s},
        {"SpeedButton_Delete", u"点击此按钮，删除当前选择会员资料。快捷键：Alt+D。"_s},
        {"SpeedButton_Point_Charge", u"点击此按钮，进行会员积分兑换。快捷键：Alt+P。"_s},
        {"SpeedButton_Member_Charge", u"点击此按钮，进行会员充值操作。快捷键：Alt+H。"_s},
        {"SpeedButton_Change_Card_ID", u"点击此按钮，进行会员换卡操作。快捷键：Alt+D。"_s},
        {"SpeedButton_Birthday_Remind", u"点击此按钮，进行会员生日提醒。快捷键：Alt+U。"_s},
        {"SpeedButton_Search", u"点击此按钮，在所有会员资料中查询搜索会员。快捷键：Alt+S。"_s},
        {"SpeedButton_Sort", u"点击此按钮，对当前会员资料列表进行排序。快捷键：Alt+O。"_s},
        {"SpeedButton_Print", u"点击此按钮，打印当前会员资料列表。快捷键：Alt+R。"_s},
        {"SpeedButton_Print_Label", u"点击此按钮，打印当前会员卡标签。快捷键：Alt+I。"_s},
        {"SpeedButton_Export", u"点击此按钮，导出当前会员资料列表。快捷键：Alt+T。"_s},
        {"SpeedButton_All", u"点击此按钮，显示全部会员资料列表。快捷键：Alt+X。"_s},
        {"BitBtn_Import", u"点击此按钮，批量导入会员资料。快捷键：Alt+I。"_s},
        {"BitBtn_Close", u"点击此按钮，关闭当前窗口。快捷键：Esc。"_s},
        {"BitBtn_Save", u"点击此按钮，保存当前会员资料，返回会员资料列表。快捷键：End。"_s},
        {"BitBtn_Save_New", u"点击此按钮，保存当前会员资料,并新增下一个会员资料。快捷键：Insert。"_s},
        {"BitBtn_Close1", u"点击此按钮，取消当前会员资料，返回会员列表。快捷键：Esc。"_s},
        {"BitBtn_Charge", u"点击此按钮，进行会员充值操作。快捷键：End。"_s},
        {"BitBtn_Cancel_Charge", u"点击此按钮，取消会员充值，返回会员资料列表。快捷键：Esc。"_s},
        {"BitBtn_Point_Change", u"点击此按钮，进行会员积分兑换操作。快捷键：End。"_s},
        {"BitBtn_Point_Change_Cancel", u"点击此按钮，取消积分兑换，返回会员资料列表。快捷键：Esc。"_s},
        {"BitBtn_Change_Card", u"点击此按钮，进行会员换卡操作。快捷键：End。"_s},
        {"Edit_KA_HAO",
         u"在此输入或扫描会员卡面上的会员卡号，若没有会员卡，也可以输入一个自编数字为会员卡号，然后用[打印标签]功能打印出来，做为会员卡。按Tab或Enter转到下一个输入框。"_s},
        {"Edit_XING_MING", u"在此输入会员姓名。按Tab或Enter转到下一个输入框，Shfit+Tab转到上一个输入框。"_s},
        {"ComboBox_XING_BIE",
         u"在此选择添加会员性别。按Tab或Enter转到下一个输入框，按Shfit+Tab转到上一个输入框。"_s},
        {"ComboBox_LEI_XING",
         u"在此选择添加会员类型(如金牌会员、银牌会员、铁牌会员等)。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"ComboBox_YUE",
         u"在此选择会员出生月份。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"ComboBox_RI", u"在此选择会员出生日。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"CheckBox_NONG_LI",
         u"若会员生日是农历，请选中此复选框，若不是，请保持此复选框为空。按Tab或Enter转到下一个输入框，按Shift+Tab转到下一个输入框。"_s},
        {"Edit_ZHE_KOU_LV",
         u"在此输入对此会员销售时的默认折扣率，若不想对此会员应用折扣，请输入空或0。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_JI_FEN_BI",
         u"在此输入会员消费积分比，即消费1元积几分，此积分比高于系统总积分比和单品积分比，如果为0则不启用。按Tab或Enter转到下一个输入框，Shfit+Tab转到上一个输入框。"_s},
        {"Edit_JI_FEN",
         u"在此输入此会员的当前积分。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_JIN_E",
         u"在此输入会员账户金额。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_CI_SHU",
         u"在此输入会员可用服务次数。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_MI_MA",
         u"在此输入会员刷卡消费密码，如果为空，则刷会员卡时不用输入密码。按Tab或Enter转到下一个输入框，Shfit+Tab转到上一个输入框。"_s},
        {"Edit_DIAN_HUA",
         u"在此输入会员电话号码。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_DI_ZHI", u"在此输入会员地址。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_YOU_XIANG",
         u"在此输入会员电子邮箱。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_BEI_ZHU", u"在此输入会员备注。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"DateEdit_KAI_KA_RI_QI", u"在此输入选择会员卡开卡日期。按Tab或Enter转到下一个输入框。"_s},
        {"Edit_Chong_Zhi_Ka_Hao", u"在此输入要充值的会员卡号。按Tab或Enter转到下一个输入框。"_s},
        {"RadioButton_Chu_Zhi_Ka", u"点击选中此按钮，进行会员储值卡充值交费。"_s},
        {"RadioButton_Ji_Ci_Ka", u"点击选中此按钮，进行会员计次卡充值交费。"_s},
        {"Edit_Jiao_Fei_Jin_E",
         u"在此输入储值卡充值交费金额。按Tab或Enter转到下一个输入框,按Shift+Tab转到上一个输入框。"_s},
        {"Edit_Zeng_Song_Jin_E",
         u"在此输入储值卡充值交费赠送金额。若没有赠送金额，请填写0.00。按Tab或Enter转到下一个输入框,按Shift+Tab转到上一个输入框。"_s},
        {"Edit_Bei_Zhu2",
         u"在此输入充值备注信息。按Tab或Enter转到下一个输入框,按Shift+Tab转到上一个输入框。"_s},
        {"Edit_Jiao_Fei_Jin_E1",
         u"在此输入计次卡充值金额。按Tab或Enter转到下一个输入框,按Shift+Tab转到上一个输入框。"_s},
        {"Edit_Ke_Yong_Ci_Shu",
         u"在此输入本次充值可用服务次数。按Tab或Enter转到下一个输入框,按Shift+Tab转到上一个输入框。"_s},
        {"Edit_Bei_Zhu1", u"在此输入计次卡充值备注信息。按Tab或Enter转到下一个输入框。"_s},
        {"Edit_Dui_Huan_Ka_Hao", u"在此输入要进行积分兑换的会员卡号。按Tab或Enter转到下一个输入框。"_s},
        {"Edit_Dui_Huan_Ji_Fen",
         u"在此输入要兑换的积分金额。按Tab或Enter转到下一个输入框，按Shift+Tab转到上一个输入框。"_s},
        {"Edit_YUAN_KA_HAO", u"在此输入要换卡的会员原会员卡号。按Tab或Enter转到下一个输入框。"_s},
    };
    return hints;
}

}  // namespace

// The help line of the members window: each control writes its own sentence into the status
// bar while the mouse is over it, on every page; no other control writes one.
class MembersHintsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name. It runs init and cleanup around each data row, and the
    // slot ending in _data supplies the rows for the function whose name it extends.
    void init();
    void cleanup();
    void hoverShowsTheHint_data();
    void hoverShowsTheHint();
    void noOtherControlHasAHint();

private:
    // Has to outlive the window, which was opened from this fixture's context.
    std::unique_ptr<ShellFixture> m_f;
    // Not an owner: cleanup deletes the window. The QPointer turns null if the window goes
    // earlier, and deleting null does nothing.
    QPointer<Tform_members> m_window;
};

// The steps build on each other: the connection is opened first, then the user is set and the
// window registered, and only then is it opened and looked up by its name. If a check fails here,
// Qt Test skips the test function itself.
void MembersHintsTest::init() {
    m_f = std::make_unique<ShellFixture>();
    QString error;
    QVERIFY2(m_f->context.openMainConnection(&error), qPrintable(error));
    // The opener refuses a user without the members right, in which case no window would be found
    // below.
    m_f->context.session().Current_User_Code = u"admin"_s;
    registerMemberWindows(m_f->context);
    Openers(m_f->context).Open_Members_Window();
    m_window = qobject_cast<Tform_members*>(m_f->context.windows().find(u"form_members"_s));
    QVERIFY(m_window);
}

// The window goes first, while the fixture's context still exists.
void MembersHintsTest::cleanup() {
    delete m_window;
    m_f.reset();
}

// Each control is a row named after it, so a wrong sentence is reported under its control and one
// control can be run alone.
void MembersHintsTest::hoverShowsTheHint_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    for (const auto& [control, hint] : Hints())
        QTest::newRow(control) << QString::fromLatin1(control) << hint;
}

// The events are sent straight to the control, so no mouse has to move. sendEvent returns only
// after the event is handled, so the labels can be read on the next line.
void MembersHintsTest::hoverShowsTheHint() {
    QFETCH(QString, control);
    QFETCH(QString, hint);
    auto* panel0 = ShellFixture::control<QLabel>(m_window, u"StatusBar1_Panel0"_s);
    auto* panel1 = ShellFixture::control<QLabel>(m_window, u"StatusBar1_Panel1"_s);
    // Taken before the hover, because the resting text depends on the list's state and is not a
    // fixed string.
    const QString restTitle = panel0->text(), rest = panel1->text();
    QWidget* w = m_window->findChild<QWidget*>(control);
    QVERIFY2(w, "no such control");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    QCOMPARE(panel1->text(), hint);
    // Leaving must restore both panels, not just the one that showed the sentence.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    QCOMPARE(panel0->text(), restTitle);
    QCOMPARE(panel1->text(), rest);
}

// The counterpart of the hover test, which proves that listed controls have help. A control
// without a "help" property yields an invalid QVariant, whose string is empty, so it is passed
// over. Offenders are gathered by name rather than stopping at the first.
void MembersHintsTest::noOtherControlHasAHint() {
    QStringList named;
    for (const auto& [control, hint] : Hints())
        named << QString::fromLatin1(control);
    QStringList others;
    for (const QWidget* w : m_window->findChildren<QWidget*>()) {
        if (!w->property("help").toString().isEmpty() && !named.contains(w->objectName()))
            others << w->objectName();
    }
    QCOMPARE(others, QStringList());
}

// The moc output is included after it because the class with Q_OBJECT is declared in this .cpp and
// not in a header.
QTEST_MAIN(MembersHintsTest)
#include "members_hints_test.moc"

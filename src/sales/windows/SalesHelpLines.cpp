/*
 * Shows a help text for the widget under the mouse in the sales window. One filter object keeps a
 * table from widget to text and is installed on each widget in it; entering or moving over a
 * widget looks its text up and hands it to the form, and leaving asks the form to restore its
 * hint. The widgets must exist before the installation, because their pointers are read and used
 * at once.
 */
#include "sales/windows/SalesHelpLines.h"

#include "sales/windows/Tform_sales.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

namespace {

class HelpLines : public QObject {
public:
    // The form becomes the QObject parent and so deletes this filter; the reference f therefore
    // stays valid for as long as the filter gets events.
    explicit HelpLines(Tform_sales& form) : QObject(&form), f(form) {
        const std::pair<QWidget*, const char*> lines[] = {
            {f.BitBtn_Payment, "点击此按钮，对本次销售进行收银结账操作。快捷键：Enter/回车、End键。"},
            {f.BitBtn_Read_Barcode, "点击此按钮，查找加载商品信息。快捷键：Enter。"},
            {f.BitBtn_Select_Items, "点击此按钮，浏览选择所有商品。快捷键：空格键。"},
            {f.BitBtn_Edit_Items,
             "点击此按钮，修改当前选择商品数量、单价、金额、折扣率、折扣金额、销售员。快捷键：Insert。"},
            {f.BitBtn_Delete_Item, "点击此按钮，删除当前选择商品。快捷键：Delete。"},
            {f.BitBtn_Empty_Items, "点击此按钮，清空当前所有销售商品数量。快捷键：F4。"},
            {f.BitBtn_Hold_Order, "点击此按钮，挂起保存当前销售单。快捷键：F7。"},
            {f.BitBtn_Unhold_Order, "点击此按钮，取出加载已挂起的销售单。快捷键：F8。"},
            {f.BitBtn_Return_Exchange_Items, "点击此按钮，进行已售商品退换货操作。快捷键：F9。"},
            {f.BitBtn_No_Barcode_Sales, "点击此按钮，添加销售无码商品。快捷键：F6。"},
            {f.BitBtn_Open_Cash_Drawer, "点击此按钮，打开收银钱箱。快捷键：F10。"},
            {f.BitBtn_Relogin, "点击此按钮，注销当前登陆用户。快捷键：F11。"},
            {f.BitBtn_Lock_System, "点击此按钮，锁定收银系统。快捷键：F12。"},
            {f.BitBtn_New_Members, "点击此按钮，添加录入新会员资料。快捷键：F5。"},
            {f.BitBtn_Find_Member, "点击此按钮，查找会员信息。"},
            {f.BitBtn_Select_Member, "点击此按钮，浏览选择会员。"},
            {f.BitBtn_Member_Records, "点击此按钮，显示会员历史消费记录和积分记录。 快捷键：Alt+M。"},
            {f.BitBtn_Show_Receipt, "点击此按钮，浏览当天销售小票。快捷键：PageUp。"},
            {f.BitBtn_Shipping_Items, "点击此按钮，输入商品送货信息。"},
            {f.BitBtn_Shipping_PopupMenu, "点击此按钮，修改、打印、删除商品送货信息。"},
            {f.ComboBox_Price_Type,
             "在此处修改当前销售价格类型，用上下方向键可快速选择。快速切入键：Alt+T。"},
            {f.ComboBox_Salesman, "在此处选择整单销售员，按上下方向键选择。快速切入键：Alt+S。"},
            {f.DateEdit1, "此处选择销售日期。快捷键：Alt+D。"},
            {f.Edit_Card_Id,
             "在此处输入会员卡号(如1001、1002)/姓名，按回车键确认。会员卡号必须事先在会员管理中添加。"
             "按空格键或用鼠标双击浏览选择所有会员。快速切入键：F2。"},
        };
        for (const auto& [w, text] : lines) {
            // The widget pointer is stored as a QObject*, the type in which eventFilter() receives
            // the watched object, so the lookup needs no cast.
            m_lines.insert(w, QString::fromUtf8(text));
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A move writes the text again, which brings it back if something else has replaced it
        // while the mouse stayed on the widget.
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            f.showHelp(m_lines.value(watched));
        else if (event->type() == QEvent::Leave)
            f.restoreHint();
        // The events are only observed: returning true would keep them from the widget and break
        // its hover display.
        return false;
    }

private:
    Tform_sales& f;
    QHash<QObject*, QString> m_lines;
};

}  // namespace

void Install_Sales_Help_Lines(Tform_sales& form) {
    // The pointer is not kept because the form owns the object. A second call would add a second
    // filter doing the same work.
    new HelpLines(form);
}

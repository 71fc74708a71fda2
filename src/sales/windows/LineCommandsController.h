#pragma once

#include "sales/engine/LineCommands.h"

#include <QObject>

class Tform_sales;

// The line commands of the sales grid's popup menu: the commands that change the current
// line go to the sale engine; the five edit commands and 当前销售员 open the sale-line editor
// on the current line, as the edit-line button does; 商品详情 shows the line's visible fields; and the member
// options' count-card deduction (扣减次数).
class LineCommandsController : public QObject {
    Q_OBJECT
public:
    explicit LineCommandsController(Tform_sales& form);

    // An edit command (or, with EditFocus::Salesman, 当前销售员).
    void editLine(EditFocus focus);
    // BitBtn_Edit_ItemsClick (修改, Insert).
    void BitBtn_Edit_ItemsClick();
    // MenuItem_Item_InformationClick.
    void MenuItem_Item_InformationClick();
    // MenuItem_Reduce_TimesClick.
    void MenuItem_Reduce_TimesClick();

private:
    void openEditor(EditFocus focus);

    Tform_sales& f;
};

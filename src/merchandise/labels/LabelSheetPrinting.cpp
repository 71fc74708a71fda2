/*
 * Prepares a label report from a template and builds the menu offering the sheet layouts. A failed
 * load ends the preparation, so the caption, the price format and the rows go only to a loaded
 * report.
 */
#include "merchandise/labels/LabelSheetPrinting.h"

#include "core/base/Formats.h"
#include "core/report/Report.h"

#include <QMenu>

bool Prepare_Label_Sheet(Report& report, const StationPaths& paths, UserPrompts& prompts,
                         const QString& templateFile, const Dataset& rows) {
    if (!report.load(paths, templateFile, prompts))
        return false;
    report.setMemo(Label_Price_Memo, Label_Price_Caption);
    report.setMemoFormat(Label_Price_Value_Memo, Formats::Money_Format);
    report.setDataset(&rows);
    return true;
}

QMenu* Make_Label_Sheet_Menu(QWidget* parent, const QString& menuName,
                             const std::function<QString(const LabelSheet&)>& entryName,
                             const std::function<void(const LabelSheet&)>& print) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(menuName);
    for (const LabelSheet& sheet : Label_Sheets()) {
        QAction* entry = menu->addAction(sheet.caption);
        entry->setObjectName(entryName(sheet));
        // The sheet is captured by reference, which holds because Label_Sheets returns a static
        // vector; `print` is copied.
        QObject::connect(entry, &QAction::triggered, parent, [print, &sheet] { print(sheet); });
    }
    return menu;
}

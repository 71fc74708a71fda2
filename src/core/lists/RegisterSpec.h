#pragma once

#include "core/base/Dataset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtCore/qnamespace.h>

#include <functional>
#include <utility>

class TableQuery;

// What a register window (a list of one table with an editor page) is made of, as data: the
// frame (RegisterWindow) builds the tool bar, list page, editor page, status bar, menus and
// keys from it, and the rules (RegisterRules, RegisterStore) read their part of it.

// One column of the list grid.
struct RegisterColumn {
    QString field;
    QString title;
    double widthShare = 0.1;  // of the grid's width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString sample{};  // a value the column is at least wide enough to show whole
};

// One value of the status line of the current row: four blanks, the label, the value.
struct RegisterStatusField {
    enum Format { Text, Amount, Percent };  // as stored; with two decimals; the same and "%"
    QString label;
    QString field;
    Format format = Text;
};

// An input of the editor page, bound to a column of the table.
struct RegisterInput {
    // Text: an edit; Amount: amount keys only, click selects all, shown with two decimals when
    // left; Number: any number as plain text (13, 6.5); Combo: an editable combo box.
    enum Kind { Text, Amount, Number, Combo };
    // When the save writes the column (of a stored row only when the user changed it): always;
    // only when the input is not blank (an emptied input leaves the stored value); Posted: a
    // value tills change by their postings (a card's balance), of a stored row the change the
    // user made added to the value stored now (RegisterChange).
    enum Write { Always, WhenNotBlank, Posted };
    QString name;     // component name, e.g. Edit_KA_HAO
    QString label{};  // caption in front of it
    QString column{};
    Kind kind = Text;
    bool shown = true;
    QString hint{};  // status-bar help line on mouse move
    Write write = Always;
};

// A tool-bar button or a grid-menu item. The frame's own commands are named as the frame
// names them (SpeedButton_Add, MenuItem_Locate, ...) and take the frame's caption when
// `caption` is empty; any other name is the window's own command, which it connects itself.
// A grid-menu entry named "-" is a separator.
struct RegisterCommand {
    QString name;
    QString hint{};
    QString caption{};
};

// A key pressed on a page (by the page's component name) that clicks a button of the window.
struct RegisterKey {
    QString page;
    int key = 0;
    QString button;
};

// The list printout: template file, memo texts, the memos shown with the money format.
struct RegisterReport {
    QString file;
    QVector<std::pair<QString, QString>> memos;
    QStringList amountMemos;
};

// Barcode labels of the current row: template, the count prompt, the message for an empty
// list, and the label rows for a count.
struct RegisterLabels {
    QString file;
    QString prompt;
    QString emptyMessage;
    std::function<MemDataset(const TableQuery& list, int count)> rows;
};

struct RegisterSpec {
    QString formName;   // form_gift_cards
    QString table;      // LI_PIN_KA_BIAO; the list query is ZQuery_<table>, the grid DBGrid_<table>
    QString keyColumn;  // KA_HAO
    QString keyInput;   // Edit_KA_HAO
    QString listCaption, addCaption, editCaption;
    // Component names of the list page and the editor page.
    QString listPage = QStringLiteral("TabSheet_List");
    QString editorPage = QStringLiteral("TabSheet_Add");
    QString emptyKeyMessage, duplicateMessage;
    bool emptyKeyOnDuplicate = true;  // else the typed key stays, selected

    // List page.
    QVector<RegisterColumn> columns;
    QStringList listLeavesOut;          // columns the list does not read (a picture)
    int firstPortion = 0, portion = 0;  // a long list is read in timed portions (TableQuery::setPortions)
    QString countPrefix = QStringLiteral("共计：");
    bool showCount = true;  // status panel 0 counts the rows; else it keeps the hint caption
    QVector<RegisterStatusField> statusFields;
    QString locatePrompt;
    QStringList locateColumns;
    bool locateByCode = false;  // the locate box asks for a code: a scan may answer it
    int searchFirstField = 1;
    int exportFirstField = 0;
    RegisterReport report;
    RegisterLabels labels;
    QVector<RegisterCommand> toolButtons;  // left to right
    QVector<RegisterCommand> gridMenu;     // top to bottom; empty: Frame_Grid_Menu()
    // Columns tills change by their postings, which a cell edit changes by the difference
    // typed (TableQuery::setPostedColumns).
    QStringList postedColumns;
    QString closeHint = QStringLiteral("点击此按钮，关闭当前窗口。快捷键：Esc。");

    // Editor page (the frame's own; a window may bring its own page instead).
    QString groupBox, groupBoxTitle;  // no group box when empty: the inputs sit on Panel_Center
    QVector<RegisterInput> inputs;    // in tab order
    QString lastInput;                // Enter goes on to BitBtn_Save; the last shown input when empty
    QString enabledBox = QStringLiteral("CheckBox_ZHUANG_TAI");  // hidden, column ZHUANG_TAI; none when empty
    QString enabledCaption = QStringLiteral("可用");
    QString pictureColumn;    // a picture (JPEG) stored in this column, with its add and delete buttons
    bool copyButton = false;  // BitBtn_Copy_One "复制新增(Home)": saves and keeps the inputs
    QString cancelButton = QStringLiteral("BitBtn_Cancel");
    QHash<QString, QString> buttonHints;  // editor buttons' help lines, by name
    QVector<RegisterKey> keys;            // besides the frame's End, Insert, Home and Esc

    // The frame's grid menu: add, edit, delete, locate, search, sort, go to, labels, the in-grid
    // edit mode and show all.
    static QVector<RegisterCommand> Frame_Grid_Menu() {
        QVector<RegisterCommand> menu;
        for (const char* name : {"MenuItem_Add", "MenuItem_Edit", "MenuItem_Delete", "MenuItem_Locate",
                                 "MenuItem_Search", "MenuItem_Sort", "MenuItem_Go_To", "MenuItem_Print_Label",
                                 "-", "MenuItem_Edit_Mode", "-", "MenuItem_Show_All"})
            menu.push_back({QString::fromLatin1(name)});
        return menu;
    }
};

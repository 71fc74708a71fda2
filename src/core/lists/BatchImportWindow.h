#pragma once

#include "core/lists/ImportTable.h"
#include "core/windows/KeyPreview.h"

#include <QHash>
#include <QWidget>

class AppContext;
class QAction;
class QCheckBox;
class QPushButton;
class QTableView;

// What a batch import window is made of, as data.
struct BatchImportSpec {
    QString formName;   // form_import_member
    QString caption;    // 批量导入会员资料
    QString tableWord;  // the paste dialog's table word, huiyuanbiao
    QVector<ImportColumn> columns;
    // A column button: it opens the paste dialog for its column word. A button that follows
    // the row is disabled while the current row's cell of its column holds a text, so a
    // column already pasted is not pasted twice.
    struct Button {
        QString name;     // BitBtn_KA_HAO
        QString caption;  // 1.导入卡号
        QString prompt;   // 请粘贴要导入的卡号列表：
        QString word;     // kahao
        bool followsRow = true;
        bool shown = true;
        // A button whose prompt asks for the list of `what`: 请粘贴要导入的卡号列表：
        static Button Asking(const char* name, const QString& caption, const QString& what, const char* word,
                             bool followsRow = true, bool shown = true);
    };
    QVector<Button> buttons;  // left to right, the key column's first
    QString keyFirstMessage;  // a column before the key column: 请先导入卡号。
    QString emptyMessage;     // importing an empty table: 要导入的会员资料为空。
    QString skipCaption;      // CheckBox_Bu_Chong_Fu: 不导入已存在的卡号
    QString failure;          // before an engine error's text: 导入会员失败：
    QString nothingImported;  // after it: 没有导入任何会员。
    QString listWindow;       // the list window shown on its list page afterwards: form_members
    QString listPage;         // TabSheet_HUI_YUAN_LIE_BIAO
};

// The frame of the batch import windows (items, members): an in-memory table filled column
// by column from pasted text, shown in a grid that can be edited, with delete and empty
// commands and "开始导入". Embedded in the main window; freed when closed. A window gives its
// spec and writes the rows in importRows (all but the rows that are not readable); after an
// import the open lists are reloaded, the spec's list window shows its list page and the
// window closes, unless rows were left out as not readable: those alone stay, named.
class BatchImportWindow : public QWidget {
    Q_OBJECT
public:
    BatchImportWindow(AppContext& context, BatchImportSpec spec, QWidget* parent = nullptr);
    ~BatchImportWindow() override;

    ImportTable& table() { return *MemDataset1; }
    QTableView* grid() const { return DBGrid1; }
    bool skipExisting() const;

    static const QString Confirm_Import;
    // After an import that left rows whose number cells are no numbers.
    static const QString Unread_Rows_Left;

protected:
    // Writes the rows as one step: empty when they are in, else why none is (an engine error
    // may be thrown instead).
    virtual QString importRows() = 0;
    AppContext& context() const { return m_context; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildButtons();
    QWidget* buildBottom();
    void openPasteDialog(const BatchImportSpec::Button& button);
    void updateButtons();
    void setGridColumns();
    void BitBtn_DeleteClick();
    void BitBtn_EmptyClick();
    void MenuItem_Edit_ModeClick();
    void BitBtn_OKClick();
    bool FormKeyDown(int key);

    AppContext& m_context;
    BatchImportSpec m_spec;
    ImportTable* MemDataset1;
    QTableView* DBGrid1;
    QCheckBox* CheckBox_Bu_Chong_Fu;
    QAction* MenuItem_Edit_Mode;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
    QHash<QString, QPushButton*> m_buttons;
    KeyPreview m_keyPreview;
};

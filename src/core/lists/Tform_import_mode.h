#pragma once

#include <QDialog>

class ImportTable;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UserPrompts;

// The column paste dialog form_import_mode ("添加数据"): the user pastes one column copied out
// of a spreadsheet, and OK puts its lines into that column of a batch import table (the key
// column makes the rows). A refused paste keeps the dialog open with the text.
class Tform_import_mode : public QDialog {
    Q_OBJECT
public:
    // `tableWord` names the table ("huiyuanbiao", "shangpinbiao"), `columnWord` the column.
    Tform_import_mode(ImportTable& target, UserPrompts& prompts, const QString& prompt,
                      const QString& tableWord, const QString& columnWord, QWidget* parent = nullptr);

    QLabel* Panel1;
    QPlainTextEdit* Memo1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void BitBtn1Click();

    ImportTable& m_target;
    UserPrompts& m_prompts;
};

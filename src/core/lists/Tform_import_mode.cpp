/*
 * Takes a pasted block of text and hands it to an import table as one column. The constructor
 * builds the dialog and stores the table and column words in two hidden edits; OK reads the column
 * word back from there and passes it with the text to pasteColumn(). A refusal leaves the dialog
 * as it is, while a paste that is taken closes it.
 */
#include "core/lists/Tform_import_mode.h"

#include "core/base/TextHelpers.h"
#include "core/base/UserPrompts.h"
#include "core/lists/ImportTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The table and the prompts are held by reference and must outlive the dialog; the child widgets
// are freed with it.
Tform_import_mode::Tform_import_mode(ImportTable& target, UserPrompts& prompts, const QString& prompt,
                                     const QString& tableWord, const QString& columnWord, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_target(target),
      m_prompts(prompts) {
    setObjectName(QStringLiteral("form_import_mode"));
    setWindowTitle(QStringLiteral("添加数据"));
    Panel1 = new QLabel(prompt, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Edit1 = new QLineEdit(tableWord, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    Edit2 = new QLineEdit(columnWord, this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->hide();
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Keeps OK the default when Cancel has the focus, so Enter there still presses OK; in the memo
    // Enter starts a new line.
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    setFixedSize(360, 420);
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_import_mode::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Memo1->setFocus();
}

void Tform_import_mode::BitBtn1Click() {
    QStringList unread;
    // Two results come back: a non-empty string refuses the paste, while unread lists what could
    // not be read from a paste that was otherwise taken.
    const QString refused = m_target.pasteColumn(Edit2->text(), Memo1->toPlainText(), &unread);
    if (!refused.isEmpty()) {
        m_prompts.message(refused);
        Memo1->setFocus();
        return;
    }
    // Pasted all the same: the other rows are good, and these can be mended in the grid.
    if (!unread.isEmpty())
        m_prompts.message(Listed_Text(ImportTable::Paste_Unread_Head, unread));
    accept();
}

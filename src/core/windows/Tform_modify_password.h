/*
 * Declares a dialog that holds the application context by reference, so the context must outlive
 * it; the constructor assigns the input and button pointers, which have no initialisers.
 */
#pragma once

#include <QDialog>

class AppContext;
class QLineEdit;
class QPushButton;

// "修改密码": the logged-in employee changes their own password.
class Tform_modify_password : public QDialog {
    Q_OBJECT
public:
    explicit Tform_modify_password(AppContext& context, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BitBtn_OKClick();

    AppContext& m_context;
    QLineEdit* Edit_YUAN_MI_MA;
    QLineEdit* Edit_XIN_MI_MA;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
};

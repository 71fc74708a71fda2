#pragma once

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// The lock dialog: "unlock_system" keeps the program locked until the current employee's
// password is typed; "open_cash_drawer" asks for it before the drawer opens.
class Tform_lock_system : public QDialog {
    Q_OBJECT
public:
    Tform_lock_system(AppContext& context, const QString& targetName, QWidget* parent = nullptr);

    QString Target_Name;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void BitBtn_OKClick();
    void refuse();

    AppContext& m_context;
    QStringList m_storedPasswords;  // read when the dialog is created
    QLabel* Label1;
    QLineEdit* Edit_Password;
    QPushButton* BitBtn_OK;
    QPushButton* BitBtn_Cancel;
};

#pragma once

#include <QDialog>

#include <functional>

class AppContext;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// What the backup and the restore window share: the default location with its own content,
// a chosen file ("..."), OK and Cancel, and the progress bar shown while a file is copied.
class BackupDialogFrame : public QDialog {
    Q_OBJECT
protected:
    BackupDialogFrame(AppContext& context, const QString& name, const QString& caption, QWidget* parent);

    struct Texts {
        const char* defaultRadio;
        QString defaultCaption;
        const char* specialRadio;
        QString specialCaption;
        QString specialLabel;
    };
    // Lays the window out around the default location's content (under its radio button).
    void buildFrame(const Texts& texts, QWidget* defaultContent);

    bool specialChosen() const;
    // The progress of a copy: the bar shows while it runs; OK and Cancel wait.
    std::function<void(int)> startProgress();
    void endProgress();

    // The input each location puts the focus on.
    virtual QWidget* defaultFocus() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    AppContext& m_context;
    QRadioButton* m_defaultRadio = nullptr;
    QRadioButton* m_specialRadio = nullptr;
    QLineEdit* Edit_Special_File = nullptr;
    QPushButton* BitBtn_Select_File = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

private:
    void radioClicked(QRadioButton* radio);
    void followRadios();
};

#pragma once

#include <QDialog>

#include <memory>

class AppContext;
class Database;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTimer;

// The login window "用户登陆" (and "注销登陆" when relogging): employee code and password on
// the user tab, server and database file on the connection tab. It checks the password on a
// connection of its own, remembers passwords and auto-login per employee in
// privates\login.ini and writes Privates\connection.ini.
class Tform_login : public QDialog {
    Q_OBJECT
public:
    Tform_login(AppContext& context, bool reloginMode, QWidget* parent = nullptr);
    ~Tform_login() override;

    bool Relogin_Mode() const { return m_reloginMode; }
    // Leaving the window at start-up ends the program.
    bool quitRequested() const { return m_quitOnClose && !m_reloginMode; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void buildUserTab(QWidget* page);
    void buildServerTab(QWidget* page);
    void readStationFiles();
    void loadRememberedSettings();
    void applyRememberedEmployee();
    bool serverRunsHere() const;
    // An empty Ip whose database file only the server on this computer opens (a host set up
    // for several tills).
    bool hostOfSeveralTills() const;
    bool localServerAnswers() const;
    // The host's server does not answer: the login page says so (that it takes no connection,
    // or that it took one and did not answer: `hung`) and the server is asked again every
    // second; once it answers the login goes on, by itself when `thenLogIn` (a login was asked
    // for, or the employee logs in by himself).
    void waitForServer(bool thenLogIn, bool hung = false);
    void checkServer();
    // Shows or hides the host's waiting text, the window as high as the whole text needs.
    void showServerWait(bool shown);
    bool Configure_Login_Connection();
    void fillEmployeeList();
    void setEmployeeList(const QStringList& codes);
    void BitBtn_OKClick();
    void BitBtn_CancelClick();
    void connectionFailed();
    void saveConnectionFile();
    void setHint(const QString& text);
    QString Login_Server_Now_Text() const;
    static QString Server_Hint();

    static constexpr QSize Designed_Size{520, 400};

    AppContext& m_context;
    std::unique_ptr<Database> m_loginDb;
    bool m_reloginMode;
    bool m_quitOnClose = true;
    bool m_firstShow = true;
    bool m_connectionFileDamaged = false;  // privates/connection.ini could not be read
    QString m_statusText;
    QString m_connectError;  // why the last connection attempt failed
    QTimer* m_serverWait = nullptr;
    bool m_loginWhenServerAnswers = false;
    bool m_serverHung = false;  // the host's server took the connection and did not answer

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_User = nullptr;
    QWidget* TabSheet_Server = nullptr;
    QComboBox* ComboBox_Login_Name = nullptr;
    QLineEdit* Edit_Login_Password = nullptr;
    QLineEdit* Edit_Ip_Port = nullptr;
    QLineEdit* Edit_Ip_Address = nullptr;
    QLabel* Label_Connection_Problem = nullptr;  // why privates/connection.ini cannot be read
    QLineEdit* Edit_Database_File = nullptr;
    QCheckBox* CheckBox_Save_Password = nullptr;
    QCheckBox* CheckBox_Auto_Login = nullptr;
    QLabel* Label_Server_Wait = nullptr;  // the host's server does not answer
    QScrollArea* ScrollBox_Server_Wait = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

#pragma once

#include <QHash>
#include <QWidget>

class AppContext;
class Openers;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

// The home panel: nine groups of two big buttons that open the program's functions through
// their openers, and a quick-start page.
class Tform_home : public QWidget {
    Q_OBJECT
public:
    Tform_home(AppContext& context, Openers& openers, QWidget* parent = nullptr);

    // The button a letter key clicks ("A" -> SpeedButton_Add_Item); nullptr for other keys.
    QToolButton* buttonForKey(int key) const;
    // Refreshes which buttons have a window to open.
    void updateAvailability();

signals:
    // The caption of the page shown ("导航面板", "快速入门"), for the main window's menu.
    void pageCaptionChanged(const QString& caption);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ButtonSpec;
    QWidget* buildNavPage();
    void TabSheet_HelpShow();

    AppContext& m_context;
    Openers& m_openers;
    QTabWidget* PageControl1;
    QPlainTextEdit* Memo1;
    QLabel* Panel_Bottom;
    QHash<int, QToolButton*> m_keys;
    QHash<QToolButton*, QString> m_windowOf;  // the window a button needs, empty for none
};

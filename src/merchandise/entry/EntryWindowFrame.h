#pragma once

#include "core/windows/KeyPreview.h"

#include <QWidget>

#include <initializer_list>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The frame of the merchandise windows that enter a document on one page and list the saved
// ones on another (purchase, stock taking): the status bar with the controls' hints, and the
// window's keys. On the entry page End saves, Insert saves and prints, Esc empties the entry
// box or else cancels, F1 goes to the entry box; on the list page Esc closes the window.
class EntryWindowFrame : public QWidget {
    Q_OBJECT
public:
    explicit EntryWindowFrame(AppContext& context, QWidget* parent = nullptr);
    ~EntryWindowFrame() override;

    AppContext& context() { return m_context; }

    // Status bar: panel 0 and 1, and both back to the texts at rest.
    void setStatus(const QString& panel0, const QString& panel1);
    void restoreHint();
    // The hint shown in status panel 1 while the mouse is over a control.
    void setHint(QWidget* control, const QString& hint);

    QLabel* StatusBar1_Panel0 = nullptr;
    QLabel* StatusBar1_Panel1 = nullptr;

protected:
    // The controls the window's keys act on.
    struct EntryKeys {
        QTabWidget* pages;
        QWidget* entryPage;
        QLineEdit* entryBox;
        QPushButton* save;
        QPushButton* savePrint;
        QPushButton* cancel;
        QPushButton* close;
    };
    // A button of the top panel, reached by its mnemonic and Tab only.
    static QPushButton* topButton(QWidget* bar, const char* name, const QString& caption);
    // The top panel's row: the buttons from the left, the close button at the right.
    static void layOutTopPanel(QWidget* panel, std::initializer_list<QPushButton*> buttons,
                               QPushButton* close);
    // The window's layout: the top panel over the pages PageControl1 (the entry page and the
    // list page, their tabs hidden so that only code switches them) over the status bar
    // StatusBar1. Gives the pages.
    QTabWidget* layOutPages(QWidget* topPanel, QWidget* entryPage, const QString& entryCaption,
                            QWidget* listPage, const QString& listCaption);
    // Starts the key preview once the pages exist, and sets the Tab order to the screen's.
    void setEntryKeys(const EntryKeys& keys);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeStatusBar();
    bool FormKeyDown(int key);

    AppContext& m_context;
    KeyPreview m_keyPreview;
    EntryKeys m_keys{};
};

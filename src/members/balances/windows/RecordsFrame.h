#pragma once

#include "core/windows/KeyPreview.h"
#include "members/balances/windows/RecordsParts.h"

#include <QWidget>

class AppContext;
class QLabel;
class QPushButton;

// What the two member records windows share: the date and card strip with the search and close
// buttons, the status bar with the hover hints, and the keys (F1 searches, Esc closes, Enter,
// Up and Down move through the strip's inputs). A window lays out its lists between the strip
// and the status bar and runs its own search.
class RecordsFrame : public QWidget {
    Q_OBJECT
public:
    ~RecordsFrame() override;

protected:
    // `closeName`: the close button's component name.
    RecordsFrame(AppContext& context, const QString& stripName, const QString& closeName, QWidget* parent);

    // The window's layout: `top` (the strip, or a panel holding it), the lists, the status bar.
    void setUpLayout(QWidget* top, QWidget* lists);
    // A button placed before the close button.
    QPushButton* addButton(const QString& name, const QString& caption, const QString& help);
    void restoreHint();

    virtual void BitBtn_SearchClick() = 0;
    // Keys of the window beyond F1, Esc and the moves; true when the key was used.
    virtual bool extraKey(int key);

    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& m_context;
    RecordsParts::DateStrip m_strip;
    QPushButton* BitBtn_Search;
    QPushButton* m_close;
    QLabel* m_statusCount;
    QLabel* m_statusText;

private:
    bool FormKeyDown(int key);
    bool isStripInput(const QWidget* w) const;

    QWidget* m_statusBar;
    KeyPreview m_keyPreview;
};

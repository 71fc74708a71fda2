/*
 * Gives a two-page document window its status bar, page layout and keys. A derived window builds
 * its pages, calls layOutPages(), which also makes the status labels, and then setEntryKeys().
 * That stores the controls in m_keys and puts an event filter on the whole application. From then
 * on key events go through the key preview to FormKeyDown(), and other events drive the hints in
 * the status bar.
 */
#include "merchandise/entry/EntryWindowFrame.h"

#include "core/app/FocusChain.h"
#include "core/logic/ProductTexts.h"
#include "core/windows/HoverHints.h"
#include "core/windows/InputHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// False leaves the key untaken. isVisible() is also false when a parent is hidden, as for a button
// on the page not shown.
bool press(QPushButton* button) {
    if (!button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

}  // namespace

EntryWindowFrame::EntryWindowFrame(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {}

EntryWindowFrame::~EntryWindowFrame() {
    // Ends the filtering before the members and child widgets go. Qt ignores the call if no filter
    // was installed.
    qApp->removeEventFilter(this);
}

QWidget* EntryWindowFrame::makeStatusBar() {
    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    StatusBar1_Panel0 = status.panel0;
    StatusBar1_Panel1 = status.panel1;
    // Must follow the two assignments, because setStatus() writes to both labels unchecked.
    restoreHint();
    return status.bar;
}

QPushButton* EntryWindowFrame::topButton(QWidget* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    // Leaves out focus by click, so a click on the button does not take the focus from the entry
    // box.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void EntryWindowFrame::layOutTopPanel(QWidget* panel, std::initializer_list<QPushButton*> buttons,
                                      QPushButton* close) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch();
    row->addWidget(close);
}

// Call it once, as a widget takes only one layout. The entry page is added first and so is the one
// shown at the start.
QTabWidget* EntryWindowFrame::layOutPages(QWidget* topPanel, QWidget* entryPage, const QString& entryCaption,
                                          QWidget* listPage, const QString& listCaption) {
    QWidget* status = makeStatusBar();
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(entryPage, entryCaption);
    pages->addTab(listPage, listCaption);
    InputHelpers::Hide_Tab_Sheets(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(topPanel);
    layout->addWidget(pages, 1);
    layout->addWidget(status);
    return pages;
}

void EntryWindowFrame::setEntryKeys(const EntryKeys& keys) {
    m_keys = keys;
    // Both pages are built: Tab follows the screen, not the order the controls were made in
    // (the list page makes its grids before the filters above them).
    FocusChain::Follow_Layout(this);
    // Installed on the application because key events go to the focused child, not to this window.
    // It comes after m_keys is set, which the filter reads.
    qApp->installEventFilter(this);
}

void EntryWindowFrame::setStatus(const QString& panel0, const QString& panel1) {
    StatusBar1_Panel0->setText(panel0);
    StatusBar1_Panel1->setText(panel1);
}

void EntryWindowFrame::restoreHint() {
    setStatus(ProductTexts::Hint_Caption, ProductTexts::Default_Hint_Text());
}

void EntryWindowFrame::setHint(QWidget* control, const QString& hint) {
    control->setProperty("help", hint);
}

// True means the key is taken. On the list page End and Insert return false and stay with the
// focused control.
bool EntryWindowFrame::FormKeyDown(int key) {
    const bool entry = m_keys.pages->currentWidget() == m_keys.entryPage;
    switch (key) {
        case Qt::Key_End:
            return entry && press(m_keys.save);
        case Qt::Key_Insert:
            return entry && press(m_keys.savePrint);
        case Qt::Key_Escape:
            if (!entry)
                return press(m_keys.close);
            // With "abc" in the box the first Esc clears it and the second presses cancel. A box
            // with only spaces counts as empty, so there the first Esc cancels.
            if (!m_keys.entryBox->text().trimmed().isEmpty()) {
                m_keys.entryBox->clear();
                return true;
            }
            return press(m_keys.cancel);
        case Qt::Key_F1:
            if (!entry)
                return false;
            m_keys.entryBox->setFocus();
            return true;
        default:
            return false;
    }
}

// Sees events of all the application's objects, so it has to stay quick. Only key events can be
// taken; the rest return false and reach their target.
bool EntryWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return m_keys.pages &&
               m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
    // A hint replaces panel 1 only, while restoreHint() resets both panels.
    HoverHints::Follow(
        watched, event, [this](const QString& hint) { StatusBar1_Panel1->setText(hint); },
        [this] { restoreHint(); }, this);
    return false;
}

/*
 * Builds the frame the records windows derive from and routes their keys, hover hints and focus
 * colours. The constructor makes the strip, the buttons and the status bar but no layout; a
 * derived window calls setUpLayout once its lists exist. An event filter on the application sees
 * the events first: key events go through m_keyPreview to FormKeyDown, the rest is handled for
 * widgets of this window only.
 */
#include "members/balances/windows/RecordsFrame.h"

#include "core/logic/ProductTexts.h"
#include "core/windows/HoverHints.h"
#include "core/windows/InputHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RecordsFrame::RecordsFrame(AppContext& context, const QString& stripName, const QString& closeName,
                           QWidget* parent)
    : QWidget(parent), m_context(context) {
    m_strip = RecordsParts::Make_Date_Strip(this, stripName);
    BitBtn_Search =
        RecordsParts::Make_Button(m_strip.panel, QStringLiteral("BitBtn_Search"), QStringLiteral("查询(F1)"),
                                  QStringLiteral("点击此按钮开始查询。快捷键：F1。"));
    m_close = RecordsParts::Make_Button(m_strip.panel, closeName, QStringLiteral("关闭(Esc)"),
                                        QStringLiteral("点击此按钮关闭本窗口。快捷键：ESC。"));
    m_strip.buttons->addWidget(BitBtn_Search);
    m_strip.buttons->addWidget(m_close);
    connect(BitBtn_Search, &QPushButton::clicked, this, [this] { BitBtn_SearchClick(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    const InputHelpers::Status_Bar status = InputHelpers::Make_Status_Bar(this);
    m_statusBar = status.bar;
    m_statusCount = status.panel0;
    m_statusText = status.panel1;
    restoreHint();
    // Installed on the application, not on this widget, so events of other windows arrive too and
    // eventFilter has to sort them out.
    qApp->installEventFilter(this);
}

RecordsFrame::~RecordsFrame() {
    // The children are deleted later, in the QWidget destructor; taking the filter off here keeps
    // their last events away from a frame whose members are gone.
    qApp->removeEventFilter(this);
}

void RecordsFrame::setUpLayout(QWidget* top, QWidget* lists) {
    // To be called once: a widget takes a single layout. The lists get the stretch, so spare
    // height goes to them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(top);
    layout->addWidget(lists, 1);
    layout->addWidget(m_statusBar);
    InputHelpers::Install_Input_Colors(this);
}

QPushButton* RecordsFrame::addButton(const QString& name, const QString& caption, const QString& help) {
    QPushButton* b = RecordsParts::Make_Button(m_strip.panel, name, caption, help);
    // Inserting at the close button's place keeps call order from left to right: after adding A
    // and then B the row reads search, A, B, close.
    m_strip.buttons->insertWidget(m_strip.buttons->indexOf(m_close), b);
    return b;
}

void RecordsFrame::restoreHint() {
    m_statusCount->setText(ProductTexts::Hint_Caption);
    m_statusText->setText(ProductTexts::Default_Hint_Text());
}

bool RecordsFrame::extraKey(int) {
    return false;
}

bool RecordsFrame::isStripInput(const QWidget* w) const {
    // focusWidget() is null when nothing in the window has had the focus.
    if (!w)
        return false;
    for (const QWidget* input : std::initializer_list<const QWidget*>{
             m_strip.ComboBox_Date, m_strip.DateEdit_Min, m_strip.DateEdit_Max, m_strip.Edit_Card_Id}) {
        if (w == input || input->isAncestorOf(w))
            return true;
    }
    return false;
}

bool RecordsFrame::FormKeyDown(int key) {
    QPushButton* button = key == Qt::Key_F1 ? BitBtn_Search : key == Qt::Key_Escape ? m_close : nullptr;
    if (button) {
        // A hidden or disabled button leaves its key unused, and extraKey is not asked about it
        // either.
        if (!button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    // Asked before the moves, so a derived window can claim a key ahead of them.
    if (extraKey(key))
        return true;
    // Moves start only from the strip's inputs; with the focus in a grid the arrow keys stay with
    // the grid.
    return isStripInput(focusWidget()) && InputHelpers::Move_Focus_By_Key(this, key, true);
}

// The window sees its keys before its controls; the control under the mouse shows its hint in
// the status bar.
bool RecordsFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return m_keyPreview.filterWindow(this, watched, event, [this](int key) { return FormKeyDown(key); });
    auto* w = qobject_cast<QWidget*>(watched);
    // isAncestorOf stops at window borders, so a dialog opened from this window is left out as
    // well.
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            HoverHints::Follow(
                watched, event, [this](const QString& hint) { m_statusText->setText(hint); },
                [this] { restoreHint(); });
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Date inputs are no text inputs to the shared colour filter.
            if (w == m_strip.DateEdit_Min || w == m_strip.DateEdit_Max)
                InputHelpers::Set_Enter_Color(w, event->type() == QEvent::FocusIn
                                                     ? InputHelpers::Focus_Color()
                                                     : InputHelpers::Normal_Color());
            break;
        default:
            break;
    }
    return false;
}

/*
 * Gives the sale dialogs their common ground: a link to the open sale, a key preview, guarded
 * database steps and factories for named controls. The constructor wraps the open sale, if there
 * is one, and hooks the dialog into the application's event stream; key presses inside the dialog
 * then reach the derived class through previewKey(). Derived dialogs build their previewKey() from
 * moveFocusKeys() or buttonKeys() where these fit.
 */
#include "checkout/dialogs/windows/SaleDialogBase.h"

#include "core/app/AppContext.h"
#include "core/base/NumberHelpers.h"
#include "core/db/DbError.h"
#include "core/windows/InputHelpers.h"
#include "core/windows/LookupCombos.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

SaleDialogBase::SaleDialogBase(AppContext& context, const QString& name, const QString& caption)
    : m_context(context) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (SaleDocument* open = Open_Sale_Document(context))
        takeSale(*open);
    qApp->installEventFilter(this);
}

// The filter is removed here because m_keyPreview, which eventFilter() uses, is destroyed right
// after this body.
SaleDialogBase::~SaleDialogBase() {
    qApp->removeEventFilter(this);
}

bool SaleDialogBase::previewKey(QKeyEvent*) {
    return false;
}

bool SaleDialogBase::eventFilter(QObject* watched, QEvent* event) {
    return m_keyPreview.filter(
        watched, event,
        [this](QKeyEvent* key, QWidget* control) {
            // The filter sits on the application and so meets keys of other windows too. A key
            // counts only when its control is this dialog or lies inside it, and no other modal
            // window is active: Esc in a message box above the dialog must not close the dialog.
            const QWidget* modal = QApplication::activeModalWidget();
            if ((control != this && !isAncestorOf(control)) || (modal && modal != this))
                return false;
            return previewKey(key);
        },
        this);
}

// Only a DbError is caught; another exception passes through to the caller. What the step changed
// in memory before it threw stays changed.
bool SaleDialogBase::guarded(const QString& failed, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const DbError& e) {
        m_context.prompts().message(failed + u'\n' + e.message(), QStringLiteral("错误"));
        return false;
    }
}

// A second call replaces the wrapper, so a pointer taken earlier from sale() is no longer valid.
// The wrapper refers to the sale without owning it.
void SaleDialogBase::takeSale(SaleDocument& sale) {
    m_sale = std::make_unique<SaleDocumentLines>(sale);
}

void SaleDialogBase::sizeLikePicker(int designWidth, int designHeight) {
    QSize size(designWidth, designHeight);
    if (m_sale) {
        // A sales window of 1200 x 900 gives 800 x 675; with a design size of 700 x 700 the result
        // is 800 x 700, as each side takes the larger value. Without a sale the design size alone
        // counts.
        const QSize owner = m_sale->sale().saleWindow()->window()->size();
        size = size.expandedTo(QSize(owner.width() - owner.width() / 3, owner.height() - owner.height() / 4));
    }
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    size = size.boundedTo(screen.size());
    resize(size);
    move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
}

QPushButton* SaleDialogBase::button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* SaleDialogBase::lineEdit(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

QComboBox* SaleDialogBase::pickList(const char* name, const QString& column) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // lineEdit() exists only once the box is editable, so setEditable() has to come first.
    c->lineEdit()->setMaxLength(255);
    LookupCombos::Install_Reference_List(c, m_context, column);
    return c;
}

bool SaleDialogBase::moveFocusKeys(QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Up || key == Qt::Key_Down) && InputHelpers::Move_Focus_By_Key(this, key, false);
}

bool SaleDialogBase::buttonKeys(QKeyEvent* event, QPushButton* enter, QPushButton* escape) {
    QPushButton* pressed = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pressed = enter;
    else if (event->key() == Qt::Key_Escape)
        pressed = escape;
    // A key whose button is null ends up here as well; unless it is Up or Down it stays unused and
    // goes on to the dialog.
    if (!pressed)
        return moveFocusKeys(event);
    pressed->click();
    return true;
}

QString SaleDialogBase::Not_A_Number_Text(const QString& name) {
    return name + QStringLiteral("不是有效的数字，请重新输入。");
}

// The check stops at the first bad input, so one message appears per attempt and later inputs are
// not looked at.
bool SaleDialogBase::numbersValid(std::initializer_list<std::pair<QLineEdit*, const char16_t*>> inputs) {
    for (const auto& [box, name] : inputs) {
        if (!Read_Number_Text(box->text())) {
            m_context.prompts().message(Not_A_Number_Text(QString::fromUtf16(name)));
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    return true;
}

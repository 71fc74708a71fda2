/*
 * Shows the rows of one table in a grid on a single page, with a button that closes the window.
 * The constructor does nearly all the work: it creates the query, builds the widgets around it and
 * only then reads the rows. After that the window just reacts to the button and to Escape, which
 * it sees through an event filter on the whole application.
 */
#include "merchandise/stocktake/Tform_inventory_change.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/lists/TableQuery.h"
#include "core/windows/GridHelpers.h"
#include "core/windows/InputHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

Tform_inventory_change::Tform_inventory_change(AppContext& context, QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_list(new TableQuery(context.db(), QStringLiteral("YI_DONG_BIAO"), this)) {
    setObjectName(QStringLiteral("form_inventory_change"));
    setWindowTitle(QStringLiteral("库存异动"));
    m_list->setObjectName(QStringLiteral("ZQuery_YI_DONG_BIAO"));
    m_list->setRowNumberField(QStringLiteral("ID"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_List = new QWidget(PageControl1);
    TabSheet_List->setObjectName(QStringLiteral("TabSheet_List"));
    PageControl1->addTab(TabSheet_List, QStringLiteral("列表"));
    InputHelpers::Hide_Tab_Sheets(this);

    DBGrid_YI_DONG_BIAO =
        GridHelpers::Make_List_Grid(TabSheet_List, QStringLiteral("DBGrid_YI_DONG_BIAO"), m_list);
    // There is no close box on a window inside the main window: the button closes it.
    BitBtn_Close = new QPushButton(QStringLiteral("关闭(Esc)"), TabSheet_List);
    BitBtn_Close->setObjectName(QStringLiteral("BitBtn_Close"));
    BitBtn_Close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn_Close);
    auto* page = new QVBoxLayout(TabSheet_List);
    page->setContentsMargins(2, 2, 2, 2);
    page->addWidget(DBGrid_YI_DONG_BIAO, 1);
    page->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PageControl1);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QWidget::close);

    m_list->setSql(QStringLiteral("SELECT * FROM YI_DONG_BIAO"));
    // Caught here so that a failed read doesn't abort the constructor: the user gets the message,
    // and the window still stands with its close button.
    try {
        m_list->open();
    } catch (const DbError& e) {
        context.prompts().message(QStringLiteral("读取库存异动失败。\n") + Engine_Error_Text(e),
                                  QStringLiteral("错误"));
    }
    // Set on the application, since a key press goes to the child with the focus, such as the
    // grid, and not to the window first.
    qApp->installEventFilter(this);
}

Tform_inventory_change::~Tform_inventory_change() {
    // Taken off while the members still exist, so that no key event reaches m_keyPreview during
    // destruction.
    qApp->removeEventFilter(this);
}

bool Tform_inventory_change::eventFilter(QObject* watched, QEvent* event) {
    // All events of the application pass here; returning false lets the others go on to their
    // receivers untouched.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    return m_keyPreview.filterWindow(this, watched, event, [this](int key) {
        // Escape acts only while the button can be seen; otherwise the key is reported as not
        // handled. The click takes the same path as the mouse.
        if (key != Qt::Key_Escape || !BitBtn_Close->isVisible())
            return false;
        BitBtn_Close->click();
        return true;
    });
}

#include "checkout/dialogs/windows/SaleDialogBase.h"

#include "checkout/dialogs/logic/PagedRows.h"
#include "core/app/AppContext.h"
#include "core/db/DbError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>

SaleDialogBase::SaleDialogBase(AppContext& context, const QString& name, const QString& caption)
    : m_context(context) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (SaleDocument* open = Open_Sale_Document(context))
        takeSale(*open);
    qApp->installEventFilter(this);
}

SaleDialogBase::~SaleDialogBase() {
    qApp->removeEventFilter(this);
}

bool SaleDialogBase::previewKey(QKeyEvent*) {
    return false;
}

bool SaleDialogBase::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the focus widget first and then travels up to its parents: the
    // preview runs for the first delivery only, and not while a message box of the dialog is up.
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w != this && !isAncestorOf(w))
        return false;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
        return false;
    return previewKey(static_cast<QKeyEvent*>(event));
}

bool SaleDialogBase::guarded(const QString& failed, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const DbError& e) {
        m_context.prompts().message(failed + u'\n' + e.message(), QStringLiteral("错误"));
        return false;
    }
}

void SaleDialogBase::takeSale(SaleDocument& sale) {
    m_sale = std::make_unique<SaleDocumentLines>(sale);
}

void SaleDialogBase::sizeLikePicker(int designWidth, int designHeight) {
    QSize size(designWidth, designHeight);
    if (m_sale) {
        const QSize owner = m_sale->sale().saleWindow()->window()->size();
        size = size.expandedTo(QSize(owner.width() - owner.width() / 3, owner.height() - owner.height() / 4));
    }
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    size = size.boundedTo(screen.size());
    resize(size);
    move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
}

void SaleDialogBase::spreadColumns(QTableView* grid, const PagedRows& list,
                                   const QVector<double>& fractions) {
    double sum = 0;
    for (double f : fractions)
        sum += f;
    const int width = grid->viewport()->width();
    const int moneyWidth = grid->fontMetrics().horizontalAdvance(QStringLiteral("99999.00")) + 12;
    for (int c = 0; c < fractions.size() && c < list.columns().size(); ++c) {
        const int share = int(width * fractions.at(c) / sum);
        grid->setColumnWidth(c, list.columns().at(c).money ? qMax(share, moneyWidth) : share);
    }
}

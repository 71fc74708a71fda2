#include "core/windows/LookupCombos.h"

#include "core/app/AppContext.h"
#include "core/db/DbError.h"
#include "core/logic/ProductTexts.h"
#include "core/logic/ReferenceLists.h"
#include "core/windows/Openers.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QSignalBlocker>

namespace {

// The behaviour an installed combo carries: a child object, so it lives as long as the combo.
class LookupBinding : public QObject {
public:
    LookupBinding(QComboBox* combo, std::function<QStringList()> entries, std::function<void()> add)
        : QObject(combo), m_combo(combo), m_entries(std::move(entries)), m_add(std::move(add)) {
        setObjectName(QStringLiteral("LookupBinding"));
        combo->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, &LookupBinding::activated);
    }

    // A list that cannot be read leaves the entries shown (no message: a message box would
    // take the focus and give it back, refilling again).
    void refill() {
        if (!m_entries)
            return;
        try {
            LookupCombos::Set_Entries(m_combo, m_entries());
        } catch (const DbError&) {
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Not when its own drop-down list gives the focus back.
        if (watched == m_combo && event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            refill();
        return false;
    }

private:
    void activated(int index) {
        if (index != m_combo->count() - 1 || m_combo->itemText(index) != ProductTexts::Add_Entry_Text)
            return;
        {
            const QSignalBlocker block(m_combo);
            m_combo->setCurrentIndex(-1);
            m_combo->setCurrentText(QString());
        }
        if (m_add)
            m_add();
        refill();
    }

    QComboBox* m_combo;
    std::function<QStringList()> m_entries;
    std::function<void()> m_add;
};

}  // namespace

namespace LookupCombos {

void Set_Entries(QComboBox* combo, const QStringList& entries) {
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(entries);
    combo->addItem(ProductTexts::Add_Entry_Text);
    // The kept text picks its entry again, as when it was chosen from the list.
    combo->setCurrentIndex(text.isEmpty() ? -1 : int(entries.indexOf(text)));
    combo->setCurrentText(text);
}

void Install(QComboBox* combo, std::function<QStringList()> entries, std::function<void()> add) {
    if (auto* old = combo->findChild<QObject*>(QStringLiteral("LookupBinding"), Qt::FindDirectChildrenOnly))
        delete old;
    auto* binding = new LookupBinding(combo, std::move(entries), std::move(add));
    binding->refill();
}

void Install_Reference_List(QComboBox* combo, AppContext& context, const QString& column) {
    AppContext* ctx = &context;
    Install(
        combo,
        [ctx, column] {
            return ctx->db().isOpen() ? ReferenceLists::Read_List(ctx->db(), column) : QStringList();
        },
        [ctx, column] { Openers(*ctx).Open_Properties_Window(column); });
}

void Refill(QComboBox* combo) {
    if (auto* binding = static_cast<LookupBinding*>(
            combo->findChild<QObject*>(QStringLiteral("LookupBinding"), Qt::FindDirectChildrenOnly)))
        binding->refill();
}

}  // namespace LookupCombos

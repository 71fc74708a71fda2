#include "administration/settings/ReceiptPreview.h"
#include "administration/settings/SetupText.h"
#include "administration/windows/Tform_setups.h"
#include "core/app/AppContext.h"
#include "core/db/DbError.h"

#include <QDateTime>
#include <QPlainTextEdit>

// The preview shows the receipt as the window's texts would print it, the shop name in its
// title the one the company page shows (saved or not).
void Tform_setups::BitBtn_Receipt_PreviewClick() {
    QString error;
    StationSettings shown = m_context.settings();
    shown.Company_Name = textOf("Edit_Company_Name");
    const QString text = ReceiptPreview::Receipt_Preview_Text(
        textOf("Memo_Receipt_template"), textOf("Memo_Receipt_Title"), textOf("Memo_Receipt_Message"),
        m_context.paths(), shown, QDateTime::currentDateTime(), &error);
    if (!error.isEmpty()) {
        m_context.prompts().message(error);
        return;
    }
    QString preview = SetupText::fromStored(text);
    if (preview.endsWith(u'\n'))
        preview.chop(1);
    findChild<QPlainTextEdit*>(QStringLiteral("Memo_Print_Preview"))->setPlainText(preview);
}

// The saved default template comes back into the template memo; while none is saved, the
// template shown becomes it first.
void Tform_setups::BitBtn_Default_TemplateClick() {
    UserPrompts& prompts = m_context.prompts();
    std::optional<QString> stored;
    try {
        if (!m_store.defaultTemplate())
            m_store.storeDefaultTemplate(textOf("Memo_Receipt_template"), true);
        if (!prompts.question(QStringLiteral("确认要恢复加载默认小票模板吗 ？")))
            return;
        stored = m_store.defaultTemplate();
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("读取默认小票模板失败：") + e.message());
        return;
    }
    if (!stored) {
        prompts.message(QStringLiteral("默认小票模板为空，不能加载。"));
        return;
    }
    findChild<QPlainTextEdit*>(QStringLiteral("Memo_Receipt_template"))->setPlainText(*stored);
}

void Tform_setups::saveDefaultTemplate() {
    UserPrompts& prompts = m_context.prompts();
    if (!prompts.question(QStringLiteral("保存当前模板为默认模板 ？")))
        return;
    try {
        m_store.storeDefaultTemplate(textOf("Memo_Receipt_template"), false);
    } catch (const DbError& e) {
        prompts.message(QStringLiteral("保存默认模板失败：") + e.message());
        return;
    }
    prompts.message(QStringLiteral("保存默认模板成功。"));
}

// Prints the preview as it stands, every line ended by CR LF like a receipt, with the printer
// chosen on the hardware page.
void Tform_setups::BitBtn_Receipt_Print_TestClick() {
    const QString text = textOf("Memo_Print_Preview");
    printWithShownPrinter(text.isEmpty() ? text : SetupText::toStored(text) + QStringLiteral("\r\n"), true);
}

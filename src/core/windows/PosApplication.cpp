/*
 * Puts a DbError catch around Qt's event delivery, and switches the process to Chinese dialog
 * texts and locale formats.
 */
#include "core/windows/PosApplication.h"

#include "core/base/UserPrompts.h"
#include "core/db/DbError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

PosApplication::PosApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PosApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        const QString text = Shown_Error_Text(e);
        // Until setPrompts has been given a prompter, the text goes to the log instead.
        if (m_prompts)
            m_prompts->message(text, QStringLiteral("错误"));
        else
            qWarning("%s", qPrintable(text));
    }
    return false;
}

void PosApplication::loadTranslations() {
    auto* translator = new QTranslator(this);
    // A failed load installs nothing, so Qt's built-in English texts stay.
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

#include "core/windows/WidgetPrompts.h"

#include "core/app/KeyboardRules.h"
#include "core/logic/ProductTexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>

namespace {

// What the program asks and tells, one line each, for a session driven from outside (off unless
// QT_LOGGING_RULES="shoppos.prompts.info=true"): the kind, the caption and the text, then the answer.
Q_LOGGING_CATEGORY(Prompts_Log, "shoppos.prompts", QtWarningMsg)

void logPrompt(const char* kind, const QString& caption, const QString& text) {
    qCInfo(Prompts_Log, "%s|%s|%s", kind, qUtf8Printable(caption),
           qUtf8Printable(QString(text).replace(u'\n', QStringLiteral("\\n"))));
}

}  // namespace

// A question belongs to the window it is asked from: the dialog open now, else the active
// window. Owned by the main window, a box that closes would bring the main window up over
// that dialog.
QWidget* WidgetPrompts::owner() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_parent;
}

// A message or a question stays until the cashier answers it: the keys a scanner sent, or
// that were typed while the program was busy, before it showed do not answer it.
void WidgetPrompts::message(const QString& text, const QString& caption) {
    const QString title = caption.isEmpty() ? ProductTexts::Product_Name : caption;
    logPrompt("message", title, text);
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, owner());
    KeyboardRules::takeOnlyLaterKeys(&box);
    box.exec();
    logPrompt("closed", title, QString());
}

bool WidgetPrompts::question(const QString& text, const QString& caption) {
    logPrompt("question", caption, text);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::No);
    KeyboardRules::takeOnlyLaterKeys(&box);
    const bool yes = box.exec() == QMessageBox::Yes;
    logPrompt("answer", caption, yes ? QStringLiteral("yes") : QStringLiteral("no"));
    return yes;
}

// An input box too takes no key sent before it showed. What it asks is a person's to answer (a
// name, a password, a note): a scanner's keys never answer it, whoever opened it.
std::optional<QString> WidgetPrompts::input(const QString& caption, const QString& prompt,
                                            const QString& initial, bool password) {
    return inputBox(caption, prompt, initial, password, KeyboardRules::Scans::Never);
}

// A number is never a scan either.
std::optional<QString> WidgetPrompts::inputNumber(const QString& caption, const QString& prompt,
                                                  const QString& initial) {
    return inputBox(caption, prompt, initial, false, KeyboardRules::Scans::Never);
}

// A code may be scanned: a scan answers the box when a person's key or the mouse opened it (a
// scan that opened it was meant for the window under it).
std::optional<QString> WidgetPrompts::inputCode(const QString& caption, const QString& prompt,
                                                const QString& initial) {
    return inputBox(caption, prompt, initial, false, KeyboardRules::Scans::WhenOpenedByAPerson);
}

std::optional<QString> WidgetPrompts::inputBox(const QString& caption, const QString& prompt,
                                               const QString& initial, bool password,
                                               KeyboardRules::Scans scans) {
    logPrompt("input", caption, prompt);
    QInputDialog box(owner());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(initial);
    KeyboardRules::takeOnlyLaterKeys(&box, scans);
    const bool ok = box.exec() == QDialog::Accepted;
    const QString text = box.textValue();
    logPrompt("answer", caption, !ok ? QStringLiteral("cancelled") : password ? QStringLiteral("***") : text);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> WidgetPrompts::openFileName(const QString& caption, const QString& filter,
                                                   const QString&) {
    const QString name = QFileDialog::getOpenFileName(owner(), caption, QString(), filter);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> WidgetPrompts::saveFileName(const QString& caption, const QString& filter,
                                                   const QString& defaultSuffix) {
    QFileDialog dialog(owner(), caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetPrompts::folderName(const QString& caption, const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(owner(), caption, start);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

namespace {

// A progress dialog that shows itself when the step takes more than half a second; its
// cancel button stops the step (a step that cannot be stopped shows none).
std::shared_ptr<QProgressDialog> progressDialog(QWidget* owner, const QString& caption, const QString& text,
                                                bool stoppable) {
    std::shared_ptr<QProgressDialog> dialog(new QProgressDialog(text, QStringLiteral("取消"), 0, 100, owner),
                                            [](QProgressDialog* d) { delete d; });
    dialog->setObjectName(QStringLiteral("ProgressDialog_Progress"));
    dialog->setWindowTitle(caption);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(500);
    if (!stoppable)
        dialog->setCancelButton(nullptr);
    return dialog;
}

// Shows the percentage; a negative one (how far is unknown) as a moving bar, shown after the
// same half second. Whether the user asked to stop.
bool showProgress(QProgressDialog& dialog, const QElapsedTimer& clock, int percent, bool stoppable) {
    if (percent >= 0) {
        if (dialog.maximum() == 0)
            dialog.setRange(0, 100);
        dialog.setValue(percent);
    } else {
        if (dialog.maximum() != 0)
            dialog.setRange(0, 0);
        if (dialog.isHidden() && clock.elapsed() >= dialog.minimumDuration())
            dialog.show();
    }
    return !stoppable || !dialog.wasCanceled();
}

}  // namespace

std::function<bool(int)> WidgetPrompts::progress(const QString& caption, const QString& text,
                                                 bool stoppable) {
    logPrompt("progress", caption, text);
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<QProgressDialog> dialog = progressDialog(owner(), caption, text, stoppable);
    return [dialog, stoppable, clock](int percent) {
        const bool goOn = showProgress(*dialog, clock, percent, stoppable);
        // A moving bar moves only while the events are handled; the caller waits meanwhile.
        if (percent < 0)
            QCoreApplication::processEvents();
        return goOn;
    };
}

// One dialog whose text follows the step; the caller handles the events meanwhile.
std::function<bool(const QString&, int)> WidgetPrompts::progressWithText(const QString& caption,
                                                                         bool stoppable) {
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<QProgressDialog> dialog = progressDialog(owner(), caption, QString(), stoppable);
    return [caption, dialog, stoppable, clock](const QString& text, int percent) {
        if (dialog->labelText() != text) {
            logPrompt("progress", caption, text);
            dialog->setLabelText(text);
        }
        return showProgress(*dialog, clock, percent, stoppable);
    };
}

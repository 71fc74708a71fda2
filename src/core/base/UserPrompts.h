#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Every modal interaction goes through this service: message boxes, Yes/No questions, input
// boxes and file dialogs. The window layer shows real dialogs; tests script the answers.
// Texts and captions pass through unchanged.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A plain message box with an OK button.
    virtual void message(const QString& text, const QString& caption = QString()) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString& text, const QString& caption = QStringLiteral("确认")) = 0;
    // A one-value input box; nothing when cancelled. `password` hides what is typed. It asks
    // what a person answers (a name, a password, a note, a phone): a scanner's keys never answer
    // it, whoever opened it (the scan waits for the window under it).
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& initial = QString(), bool password = false) = 0;
    // An input box that asks for a number (a quantity, an amount, a count): a scanner's keys
    // never answer it, whoever opened it (the scan waits for the window under it). By default a
    // plain input box.
    virtual std::optional<QString> inputNumber(const QString& caption, const QString& prompt,
                                               const QString& initial = QString()) {
        return input(caption, prompt, initial, false);
    }
    // An input box that asks for a code a scanner may type (an item's barcode to find, a
    // receipt's number): a scan answers it when a person's key or the mouse opened it. By
    // default a plain input box.
    virtual std::optional<QString> inputCode(const QString& caption, const QString& prompt,
                                             const QString& initial = QString()) {
        return input(caption, prompt, initial, false);
    }
    // File dialogs; nothing when cancelled. `filter` in Qt's form ("CSV文件 (*.csv)").
    virtual std::optional<QString> openFileName(const QString& caption, const QString& filter,
                                                const QString& defaultSuffix = QString()) = 0;
    virtual std::optional<QString> saveFileName(const QString& caption, const QString& filter,
                                                const QString& defaultSuffix = QString()) = 0;
    // A folder picker starting in `start`; nothing when cancelled.
    virtual std::optional<QString> folderName(const QString& caption, const QString& start) = 0;
    // The progress of a long step, with a button to stop it: the function returned takes the
    // percentage done (negative: under way, how far unknown, such as a wait for another
    // program) and answers false once the user asked to stop. The progress is shown until the
    // last copy of the function is gone. A step that cannot be stopped (what it does is saved
    // already) gets no button, and the function always answers true.
    virtual std::function<bool(int percent)> progress(const QString& caption, const QString& text,
                                                      bool stoppable = true) = 0;
    // The same for a step whose text changes as it goes on: the function returned takes the
    // text with the percentage. By default each new text is a progress of its own.
    virtual std::function<bool(const QString& text, int percent)> progressWithText(const QString& caption,
                                                                                   bool stoppable = true) {
        struct Shown {
            QString text;
            std::function<bool(int)> show;
        };
        auto shown = std::make_shared<Shown>();
        return [this, caption, stoppable, shown](const QString& text, int percent) {
            if (!shown->show || text != shown->text) {
                shown->show = nullptr;
                shown->show = progress(caption, text, stoppable);
                shown->text = text;
            }
            return shown->show(percent);
        };
    }
};

// Answers scripted in advance, for tests and for logic run without windows: each call takes
// the next answer of its kind and records what was asked. A call without a scripted answer
// declines (No, cancel) and is recorded too.
class ScriptedPrompts : public UserPrompts {
public:
    QStringList messages;      // every message text shown, in order
    QStringList questions;     // every question asked
    QStringList inputs;        // every input prompt
    QList<bool> inputsMasked;  // whether each input hid what was typed
    QList<bool> inputsNumber;  // whether each input asked for a number
    QList<bool> inputsCode;    // whether each input asked for a code a scan may answer
    QList<bool> questionAnswers;
    QList<std::optional<QString>> inputAnswers;
    QList<std::optional<QString>> fileAnswers;
    QList<std::optional<QString>> folderAnswers;
    QStringList progressTexts;      // the text of every progress shown
    QList<int> progressSteps;       // every percentage reported
    QList<bool> progressStoppable;  // whether each progress shown could be stopped
    int stopProgressAt = -1;        // the percentage at which the user stops; -1 never
    // Where the messages are shown as well (the program's own message box, for a test of the
    // keys while one is up); none by default.
    UserPrompts* showMessagesIn = nullptr;
    // Where the input boxes are shown and answered instead of by the scripted answers (the
    // program's own input box, for a test of the keys while one is up); none by default.
    UserPrompts* showInputsIn = nullptr;
    // Where the questions are shown and answered instead of by the scripted answers; none by
    // default.
    UserPrompts* showQuestionsIn = nullptr;

    void message(const QString& text, const QString& caption) override {
        messages << text;
        if (showMessagesIn)
            showMessagesIn->message(text, caption);
    }
    bool question(const QString& text, const QString& caption) override {
        questions << text;
        if (showQuestionsIn)
            return showQuestionsIn->question(text, caption);
        return questionAnswers.isEmpty() ? false : questionAnswers.takeFirst();
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                 bool password) override {
        return asked(prompt, password, false, false,
                     [&](UserPrompts& shown) { return shown.input(caption, prompt, initial, password); });
    }
    std::optional<QString> inputNumber(const QString& caption, const QString& prompt,
                                       const QString& initial) override {
        return asked(prompt, false, true, false,
                     [&](UserPrompts& shown) { return shown.inputNumber(caption, prompt, initial); });
    }
    std::optional<QString> inputCode(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        return asked(prompt, false, false, true,
                     [&](UserPrompts& shown) { return shown.inputCode(caption, prompt, initial); });
    }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override {
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override {
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }
    std::optional<QString> folderName(const QString&, const QString&) override {
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.takeFirst();
    }
    std::function<bool(int)> progress(const QString&, const QString& text, bool stoppable = true) override {
        progressTexts << text;
        progressStoppable << stoppable;
        return [this, stoppable](int percent) {
            progressSteps << percent;
            return !stoppable || stopProgressAt < 0 || percent < stopProgressAt;
        };
    }

private:
    // Records an input box asked; the answer of the box it is shown in, else the next scripted one.
    template <class Show>
    std::optional<QString> asked(const QString& prompt, bool masked, bool number, bool code, Show show) {
        inputs << prompt;
        inputsMasked << masked;
        inputsNumber << number;
        inputsCode << code;
        if (showInputsIn)
            return show(*showInputsIn);
        return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.takeFirst();
    }
};

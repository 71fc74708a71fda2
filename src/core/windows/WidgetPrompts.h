/*
 * Declares a UserPrompts implementation, so code holding only that interface can ask questions,
 * read input and show progress without naming a widget class. The one piece of state is the parent
 * widget, which can be given at construction or changed later with setParent.
 */
#pragma once

#include "core/app/KeyboardRules.h"
#include "core/base/UserPrompts.h"

class QWidget;

// The prompts service over Qt's message boxes, input dialogs and file dialogs.
class WidgetPrompts : public UserPrompts {
public:
    explicit WidgetPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, const QString& caption = QString()) override;
    // Default arguments follow the static type of the call, not the override: a call through
    // UserPrompts takes the defaults written there, so both declarations have to be kept equal.
    bool question(const QString& text, const QString& caption = QStringLiteral("确认")) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& initial = QString(), bool password = false) override;
    std::optional<QString> inputNumber(const QString& caption, const QString& prompt,
                                       const QString& initial = QString()) override;
    std::optional<QString> inputCode(const QString& caption, const QString& prompt,
                                     const QString& initial = QString()) override;
    std::optional<QString> openFileName(const QString& caption, const QString& filter,
                                        const QString& defaultSuffix = QString()) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& filter,
                                        const QString& defaultSuffix = QString()) override;
    std::optional<QString> folderName(const QString& caption, const QString& start) override;
    // std::function accepts only copyable callables, so whatever the returned step captures must
    // be copyable too.
    std::function<bool(int)> progress(const QString& caption, const QString& text,
                                      bool stoppable = true) override;
    std::function<bool(const QString&, int)> progressWithText(const QString& caption,
                                                              bool stoppable = true) override;

private:
    QWidget* owner() const;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt, const QString& initial,
                                    bool password, KeyboardRules::Scans scans);

    // A plain pointer that is not deleted here and does not turn null when the widget dies.
    QWidget* m_parent;
};

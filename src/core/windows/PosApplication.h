#pragma once

#include <QApplication>

class UserPrompts;

// The application object: a database error that no handler caught is shown in a message box
// here, and the program keeps running.
class PosApplication : public QApplication {
    Q_OBJECT
public:
    PosApplication(int& argc, char** argv);
    void setPrompts(UserPrompts* prompts) { m_prompts = prompts; }
    bool notify(QObject* receiver, QEvent* event) override;
    // Qt's own Chinese texts for standard buttons and dialogs.
    void loadTranslations();

private:
    UserPrompts* m_prompts = nullptr;
};

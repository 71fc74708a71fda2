// The progress of a long step whose text follows it (the schema upgrade at start: its stages,
// or another till's it waits for) as the window shows it.
#include "core/windows/WidgetPrompts.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class PromptProgressTest : public QObject {
    Q_OBJECT
private slots:
    // One dialog for the whole step: its text changes with the step, its bar shows the
    // percentage or moves while how far is unknown, and it has no button to stop.
    void oneDialogFollowsTheStepsTexts() {
        QWidget owner;
        owner.show();
        WidgetPrompts prompts(&owner);
        const std::function<bool(const QString&, int)> show =
            prompts.progressWithText(u"升级数据库"_s, false);
        QVERIFY(show(u"第2步"_s, 10));
        auto* dialog = owner.findChild<QProgressDialog*>(u"ProgressDialog_Progress"_s);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"升级数据库"_s);
        QCOMPARE(dialog->labelText(), u"第2步"_s);
        QCOMPARE(dialog->value(), 10);
        QVERIFY(!dialog->findChild<QPushButton*>());
        QVERIFY(show(u"第3步"_s, -1));
        QCOMPARE(owner.findChildren<QProgressDialog*>(), QList<QProgressDialog*>{dialog});
        QCOMPARE(dialog->labelText(), u"第3步"_s);
        QCOMPARE(dialog->maximum(), 0);
        QVERIFY(show(u"第3步"_s, 40));
        QCOMPARE(dialog->maximum(), 100);
        QCOMPARE(dialog->value(), 40);
        // On screen once the step has taken half a second.
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
    }
};

QTEST_MAIN(PromptProgressTest)
#include "prompt_progress_test.moc"

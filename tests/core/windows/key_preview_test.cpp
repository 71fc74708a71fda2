#include "core/app/KeyboardRules.h"
#include "core/app/WindowRegistry.h"
#include "core/windows/KeyPreview.h"
#include "support/ModalStep.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// A window that previews the keys typed into its box and counts them; F5 opens a modal dialog
// that is closed with Esc, as a command's question is. The program's keyboard rules come
// first, as the application context builds them before any window.
class Previewed : public QWidget {
public:
    Previewed() : box(new QLineEdit(this)) { qApp->installEventFilter(this); }
    WindowRegistry registry;
    KeyboardRules rules{registry};
    ~Previewed() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        return preview.filterWindow(this, watched, event, [this](int key) {
            keys << key;
            if (key == Qt::Key_F5) {
                QDialog dialog(this);
                QTimer::singleShot(0, &dialog, [&dialog] { Press_Key(&dialog, Qt::Key_Escape); });
                dialog.exec();
                return true;
            }
            if (key == questionKey) {
                // A question whose default answer is Yes, as Enter would give it.
                QMessageBox question(QMessageBox::Question, QStringLiteral("确认"),
                                     QStringLiteral("删除记录 ？"), QMessageBox::Yes | QMessageBox::No, this);
                question.setDefaultButton(QMessageBox::Yes);
                if (guardedQuestion)
                    KeyboardRules::takeOnlyLaterKeys(&question);
                answers << question.exec();
                return true;
            }
            return key == Qt::Key_F6;
        });
    }
    QLineEdit* box;
    KeyPreview preview;
    QList<int> keys;
    int questionKey = Qt::Key_F9;
    bool guardedQuestion = false;  // the question takes only a person's later keys, as the prompts' does
    QList<int> answers;
};

}  // namespace

class KeyPreviewTest : public QObject {
    Q_OBJECT
private slots:
    // Each key reaches the preview once, whether the box ignores it (it then travels up to the
    // window), takes it, or the preview consumes it, and a consumed key never reaches the box.
    void eachKeySeenOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("seen");
        QTest::addColumn<QString>("text");
        QTest::newRow("ignored by the box") << int(Qt::Key_F4) << 0 << QList<int>{Qt::Key_F4} << "";
        QTest::newRow("taken by the box") << int(Qt::Key_7) << 0 << QList<int>{Qt::Key_7} << "7";
        QTest::newRow("consumed") << int(Qt::Key_F6) << 0 << QList<int>{Qt::Key_F6} << "";
        // Alt with a letter is a command: the window sees it, the box types nothing.
        QTest::newRow("with Alt") << int(Qt::Key_H) << int(Qt::AltModifier)
                                  << QList<int>{Qt::Key_Alt, Qt::Key_H} << "";
        QTest::newRow("with Shift") << int(Qt::Key_Underscore) << int(Qt::ShiftModifier)
                                    << QList<int>{Qt::Key_Shift, Qt::Key_Underscore} << "_";
    }
    void eachKeySeenOnce() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, seen);
        QFETCH(QString, text);
        Previewed w;
        w.show();
        for (int i = 0; i < 2; ++i)
            Press_Key(w.box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.keys, seen + seen);
        QCOMPARE(w.box->text(), text + text);
    }
    // A command that shows a dialog: the keys typed in the dialog are not the window's, and the
    // window's next key is seen again.
    void keyAfterADialog() {
        Previewed w;
        w.show();
        Press_Key(w.box, Qt::Key_F5);
        Press_Key(w.box, Qt::Key_F4);
        QCOMPARE(w.keys, QList<int>({Qt::Key_F5, Qt::Key_F4}));
    }
    // A held key repeats: every repeat is a press of its own.
    void heldKeyRepeats() {
        Previewed w;
        w.show();
        Hold_Key(w.box, Qt::Key_F4, 3);
        QCOMPARE(w.keys, QList<int>(4, Qt::Key_F4));
    }
    // A held key repeats only where it went down: the question its press opened gets none of
    // its repeats (Enter and Space would answer it) and waits for a key of its own.
    void heldKeyNeverAnswersWhatItOpened_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Y") << int(Qt::Key_Y);
    }
    void heldKeyNeverAnswersWhatItOpened() {
        QFETCH(int, key);
        Previewed w;
        w.questionKey = key;
        w.show();
        const auto ran = Run_On_Modal<QMessageBox>([](QMessageBox* question) {
            QTRY_COMPARE(Keys_Held(), 0);
            QVERIFY(question->isVisible());
            Press_Key(question->focusWidget() ? question->focusWidget() : question, Qt::Key_Escape);
        });
        Hold_Key(w.box, Qt::Key(key), 5);
        QVERIFY(*ran);
        QCOMPARE(w.answers, QList<int>{QMessageBox::No});
        QCOMPARE(w.keys, QList<int>{key});
    }
    // The key that asked a question, tapped again after a person tapped its answer, asks again:
    // the answer's letter clicks its button a moment after its press (its release may come
    // first), and the key's own release came while the question was up.
    void keyAfterATappedAnswerActs_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answerKey");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<int>("answer");
        QTest::newRow("Esc, N tapped 60 ms")
            << int(Qt::Key_Escape) << int(Qt::Key_N) << 60 << true << int(QMessageBox::No);
        QTest::newRow("Esc, N tapped 80 ms")
            << int(Qt::Key_Escape) << int(Qt::Key_N) << 80 << true << int(QMessageBox::No);
        QTest::newRow("Esc, Y tapped 60 ms")
            << int(Qt::Key_Escape) << int(Qt::Key_Y) << 60 << true << int(QMessageBox::Yes);
        QTest::newRow("Esc, Enter tapped 60 ms")
            << int(Qt::Key_Escape) << int(Qt::Key_Return) << 60 << true << int(QMessageBox::Yes);
        QTest::newRow("Esc, N tapped 60 ms, a question that takes every key")
            << int(Qt::Key_Escape) << int(Qt::Key_N) << 60 << false << int(QMessageBox::No);
        QTest::newRow("F11, N tapped 60 ms")
            << int(Qt::Key_F11) << int(Qt::Key_N) << 60 << true << int(QMessageBox::No);
    }
    void keyAfterATappedAnswerActs() {
        QFETCH(int, key);
        QFETCH(int, answerKey);
        QFETCH(int, holdMs);
        QFETCH(bool, guarded);
        QFETCH(int, answer);
        Previewed w;
        w.questionKey = key;
        w.guardedQuestion = guarded;
        w.show();
        for (int i = 0; i < 2; ++i) {
            const auto ran = Run_On_Modal<QMessageBox>([&](QMessageBox* question) {
                Tap_At_Focus(Qt::Key(answerKey), holdMs);
                QTRY_VERIFY(!question->isVisible());
            });
            Tap_Key(w.box, Qt::Key(key));
            QVERIFY(*ran);
        }
        QCOMPARE(w.answers, QList<int>(2, answer));
        QCOMPARE(w.keys, QList<int>(2, key));
    }
};

QTEST_MAIN(KeyPreviewTest)
#include "key_preview_test.moc"

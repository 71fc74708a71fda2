#include "core/windows/KeyPreview.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// A window that previews the keys typed into its box and counts them; F5 opens a modal dialog
// that is closed with Esc, as a command's question is.
class Previewed : public QWidget {
public:
    Previewed() : box(new QLineEdit(this)) { qApp->installEventFilter(this); }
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
            return key == Qt::Key_F6;
        });
    }
    QLineEdit* box;
    KeyPreview preview;
    QList<int> keys;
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
        QTest::newRow("with Alt") << int(Qt::Key_H) << int(Qt::AltModifier)
                                  << QList<int>{Qt::Key_Alt, Qt::Key_H} << "h";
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
};

QTEST_MAIN(KeyPreviewTest)
#include "key_preview_test.moc"

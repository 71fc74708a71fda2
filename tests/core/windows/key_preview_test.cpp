#include "core/windows/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// A window that previews the keys typed into its box and counts them.
class Previewed : public QWidget {
public:
    Previewed() : box(new QLineEdit(this)) { qApp->installEventFilter(this); }
    ~Previewed() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        return preview.filterWindow(this, watched, event, [this](int key) {
            keys << key;
            return false;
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
    // A key with Shift or Alt: the modifier's press and the key's press are two presses.
    void modifiedKeysAreSeen() {
        Previewed w;
        w.show();
        w.box->setFocus();
        QTest::keyClick(w.box, Qt::Key_H, Qt::AltModifier);
        QTest::keyClick(w.box, Qt::Key_Underscore, Qt::ShiftModifier);
        QCOMPARE(w.keys, QList<int>({Qt::Key_Alt, Qt::Key_H, Qt::Key_Shift, Qt::Key_Underscore}));
    }
    // A press the box ignores travels up to the window: the preview sees it once.
    void ignoredKeySeenOnce() {
        Previewed w;
        w.show();
        w.box->setFocus();
        QTest::keyClick(w.box, Qt::Key_F4);
        QTest::keyClick(w.box, Qt::Key_F4);
        QCOMPARE(w.keys, QList<int>({Qt::Key_F4, Qt::Key_F4}));
    }
};

QTEST_MAIN(KeyPreviewTest)
#include "key_preview_test.moc"

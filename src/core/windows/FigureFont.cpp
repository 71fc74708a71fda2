#include "core/windows/FigureFont.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

namespace {

// The width the box gives its text: its contents less the frame and the edit's own margins.
int textRoom(const QLineEdit* box) {
    const int frame =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins margins = box->textMargins();
    // The edit keeps 2 pixels either side of its text, and one for the cursor.
    return box->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 5;
}

// Smaller than this a figure is no longer read at a glance: the box grows instead.
constexpr int Smallest_Pixel_Size = 9;

class FigureFitter : public QObject {
public:
    explicit FigureFitter(QLineEdit* box) : QObject(box), m_box(box), m_designed(box->font()) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &FigureFitter::fit);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_box && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fit() {
        const QString text = m_box->text();
        const int room = textRoom(m_box);
        const auto width = [&text](const QFont& f) { return QFontMetrics(f).horizontalAdvance(text); };
        // One pixel at a time, whichever way the font was given.
        QFont font = m_designed;
        for (int pixels = QFontInfo(m_designed).pixelSize();
             width(font) > room && pixels > Smallest_Pixel_Size;)
            font.setPixelSize(--pixels);
        if (m_box->font() != font)
            m_box->setFont(font);
        // What the text needs in the smallest font is the least the box may be: a text that is
        // too wide even so makes the box wider (in a layout, at the cost of its neighbours).
        QFont smallest = m_designed;
        smallest.setPixelSize(Smallest_Pixel_Size);
        const int least = qMax(m_designedMinimum, width(smallest) + m_box->width() - room);
        if (m_box->minimumWidth() != least)
            m_box->setMinimumWidth(least);
    }

    QLineEdit* m_box;
    QFont m_designed;
    int m_designedMinimum = m_box->minimumWidth();
};

}  // namespace

namespace FigureFont {

void Install(QLineEdit* box) {
    new FigureFitter(box);
}

}  // namespace FigureFont

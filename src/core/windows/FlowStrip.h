#pragma once

#include <QLayout>
#include <QList>

// A strip of controls laid out left to right that wraps onto further rows when the window is
// too narrow, so the filter and totals strips of the lists fit 800 pixels as well as wide
// screens. Items keep their size hints; with `alignRight` each row sits at the right edge.
class FlowStrip : public QLayout {
public:
    explicit FlowStrip(QWidget* parent, bool alignRight = false);
    ~FlowStrip() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    bool m_alignRight;
};

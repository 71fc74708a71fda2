#pragma once

#include <QDate>
#include <QDateEdit>

// A date input that may hold no date: its minimum date stands for none and shows as an empty
// text, and a text cleared by hand reads as none. From the empty text a plain date input takes
// no typed digits (they land after the blank it shows), steps from the minimum year and opens
// its calendar there; here the first digit, an arrow key or the calendar starts from today.
class BlankDateEdit : public QDateEdit {
public:
    // Set up as every date input (DatePresetInputs::Setup_Date_Edit), from `none` on.
    BlankDateEdit(const QDate& none, QWidget* parent);

    // No date: the minimum date, or a text emptied by hand and not yet taken as the value.
    bool blank() const { return date() == minimumDate() || text().trimmed().isEmpty(); }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    void mousePressEvent(QMouseEvent* event) override;
};

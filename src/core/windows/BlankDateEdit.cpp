/*
 * Lets a date input hold "no date" by giving that meaning to its minimum date. A cleared text is
 * accepted and read as that minimum, so both forms of empty end up as one value. The key and step
 * handlers ask blank() first and start from today, while the mouse handler only turns the
 * calendar's page.
 */
#include "core/windows/BlankDateEdit.h"

#include "core/windows/DatePresetInputs.h"

#include <QCalendarWidget>
#include <QKeyEvent>

BlankDateEdit::BlankDateEdit(const QDate& none, QWidget* parent) : QDateEdit(parent) {
    // Setup_Date_Edit sets a whole date range, so `none` must be set after it or it would be
    // overwritten.
    DatePresetInputs::Setup_Date_Edit(this);
    setMinimumDate(none);
    setSpecialValueText(QStringLiteral(" "));
}

QValidator::State BlankDateEdit::validate(QString& input, int& pos) const {
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QDateEdit::validate(input, pos);
}

QDateTime BlankDateEdit::dateTimeFromText(const QString& text) const {
    if (text.trimmed().isEmpty())
        return minimumDateTime();
    return QDateEdit::dateTimeFromText(text);
}

void BlankDateEdit::keyPressEvent(QKeyEvent* event) {
    if (blank() && event->text().size() == 1 && event->text().front().isDigit()) {
        // The digits typed then replace the year, as in a date input showing a date.
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    QDateEdit::keyPressEvent(event);
}

void BlankDateEdit::stepBy(int steps) {
    // A step from blank lands on today whatever its size or sign; the next one moves from there.
    if (blank())
        setDate(QDate::currentDate());
    else
        QDateEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled BlankDateEdit::stepEnabled() const {
    // An emptied text has no section to step; an arrow key then starts from today.
    if (blank() && !isReadOnly())
        return StepUpEnabled | StepDownEnabled;
    return QDateEdit::stepEnabled();
}

void BlankDateEdit::mousePressEvent(QMouseEvent* event) {
    const bool wasBlank = blank();
    QDateEdit::mousePressEvent(event);
    if (wasBlank && calendarWidget()->isVisible()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

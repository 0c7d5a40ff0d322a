#pragma once

#include "DateUtils.h"

#include <QDateTimeEdit>

// A date picker: it shows its date in the short date format of the regional settings and
// drops down a calendar. Its value keeps the time of day it was given. The value is a time on
// no clock, held as it is given: a local time would turn a day or an hour that the clocks
// skip at the start of summer time into no value at all.
class TDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget* parent = nullptr);

    TDateTime DateTime() const { return fromQDateTime(dateTime()); }
    void setDateTime(TDateTime value) { QDateTimeEdit::setDateTime(QDateTime(toQDate(value), toQTime(value), Qt::UTC)); }
    QDate Date() const { return date(); }
};

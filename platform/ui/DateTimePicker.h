#pragma once

#include "DateUtils.h"

#include <QDateTimeEdit>

// A date picker: it shows its date in the short date format of the regional settings and
// drops down a calendar. Its value keeps the time of day it was given.
class TDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget* parent = nullptr);

    TDateTime DateTime() const { return fromQDateTime(dateTime()); }
    void setDateTime(TDateTime value) { QDateTimeEdit::setDateTime(toQDateTime(value)); }
    QDate Date() const { return date(); }
};

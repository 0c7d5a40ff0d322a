/*
 * Configures the picker to hold UTC date-times, show the regional short date format and drop down
 * a calendar.
 */
#include "DateTimePicker.h"

#include "FormatSettings.h"

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::UTC);
    setDisplayFormat(formatSettings().shortDateFormat);
    setCalendarPopup(true);
}

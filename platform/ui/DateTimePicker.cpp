#include "DateTimePicker.h"

#include "FormatSettings.h"

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setDisplayFormat(formatSettings().shortDateFormat);
    setCalendarPopup(true);
}

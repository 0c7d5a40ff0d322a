#pragma once

#include <QDateTime>

#include <functional>

// The one place the program reads the time: the local date and time now. Tests replace the
// clock to set the time; an empty function brings back the system clock. In a namespace of its
// own, apart from the run-time library's Now, which gives the same moment as a TDateTime.
namespace hourspeak {
QDateTime Now();
void setClock(std::function<QDateTime()> clock);
} // namespace hourspeak

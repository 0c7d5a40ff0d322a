#pragma once

#include <QDateTime>

#include <functional>

// The one place the program reads the time: the local date and time now. Tests replace the
// clock to set the time; an empty function brings back the system clock.
QDateTime Now();
void setClock(std::function<QDateTime()> clock);

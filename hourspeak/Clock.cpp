/*
 * Holds the replaceable clock in a function-local static. Now calls that clock when one is set and
 * falls back to the system time when it is empty.
 */
#include "Clock.h"

namespace {

std::function<QDateTime()>& clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

namespace hourspeak {

QDateTime Now()
{
    const auto& clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

} // namespace hourspeak

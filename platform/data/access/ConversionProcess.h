#pragma once

#include "AccessConverter.h"

#include <functional>

namespace accessdb {

// Runs a conversion in a child process. The reader library trusts the file it reads: on a
// damaged file it can loop for ever, crash, or skip what it cannot read with no more than
// a line on standard error. Apart, none of that reaches the program: a run that does not
// end in time is stopped, a crash becomes an error, and the library's reports of pages it
// could not read make the conversion fail instead of quietly losing rows.
// Raises EOleException naming `source`.
ConversionReport convertApart(const QString& source, const std::function<ConversionReport()>& work,
                              int timeLimitMs = -1);

} // namespace accessdb

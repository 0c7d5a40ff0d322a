#pragma once

#include "AccessConverter.h"
#include "ConversionProgress.h"
#include "ReaderReport.h"

#include <functional>

namespace accessdb {

// A conversion runs in a child process. The reader library trusts the file it reads: on a
// damaged file it can loop for ever, crash, or skip what it cannot read with no more than
// a line on standard error. Apart, none of that reaches the program: a run that does not
// end in time is stopped, a crash becomes an error, and the library's reports of pages it
// could not read make the conversion fail instead of quietly losing rows.

// Runs `work` in a forked child. Raises EOleException naming `source`.
ConversionReport convertApart(const QString& source, const std::function<ConversionReport()>& work,
                              int timeLimitMs = -1);

// Converts `source` into `target` in the reader program, lessondesk-access-reader, so that
// the programs themselves never load the reader library; `progress`, when given, hears of
// each table done. Raises EOleException naming `source`.
ConversionReport convertWithReader(const QString& source, const QString& target, int timeLimitMs = -1,
                                   ConversionProgress* progress = nullptr);

// Tests put a stand-in in the reader program's place; empty restores the real one.
void useReaderProgram(const QString& program);

// Where the reader program is: beside the running program, in the installed programs'
// folder, or in the build tree. Empty when it is nowhere.
QString readerProgram();

// The reader's memory: a damaged file can send the library round a chain of pages that
// never ends, growing as it goes; a limit makes that an ordinary failure long before it
// presses the machine. 1 GiB, or 0 in a sanitized build, which keeps its own limits.
qint64 readerMemoryLimit();
// In the reader: applies the limit to this process.
void limitReaderMemory();

// How long a conversion of `source` may take before it is stopped, in milliseconds.
int conversionTimeLimit(const QString& source);

} // namespace accessdb

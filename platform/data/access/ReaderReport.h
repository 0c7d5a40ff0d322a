#pragma once

#include "AccessConverter.h"

#include <QByteArray>

#include <functional>

namespace accessdb {

// What a conversion apart tells the program that started it, on a descriptor of its own:
// lines of fields parted by spaces, texts percent-encoded. "P done all" as tables are done,
// then the report ("F format", "T table rowsRead rowsWritten", "N note") or why there is none
// ("E message", or "M" when memory ran out).

// The descriptor the reader program writes its report to.
inline constexpr int readerResultFd = 3;

// In the reader: tells the caller that `tablesDone` of `tablesAll` tables are converted.
void reportProgress(int resultFd, int tablesDone, int tablesAll);

// In the child: runs `work` and writes its report, or its error, to `resultFd`. Returns
// the child's exit status.
int reportConversion(int resultFd, const std::function<ConversionReport()>& work);

// In the program: what the child's lines said.
struct ReaderAnswer {
    ConversionReport report;   // its source is the one named
    QString error;
    bool outOfMemory = false;
};
ReaderAnswer readAnswer(const QByteArray& lines, const QString& source);

// Passes on to `progress`, when given, the counts of tables in the complete lines of `lines`
// after `parsed`, and moves `parsed` past them.
void passProgress(const QByteArray& lines, qsizetype& parsed, ConversionProgress* progress);

} // namespace accessdb

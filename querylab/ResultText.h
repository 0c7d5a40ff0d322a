#pragma once

#include <QModelIndexList>
#include <QString>

class ResultModel;
class SafeFileWriter;

// The result as text for other programs: CSV as lessondesk-sql writes it (comma-separated,
// quoted where needed, the column names first, lines ending in LF; NULL an empty field, an
// empty text "") and the selected cells as
// tab-separated lines, as a spreadsheet pastes them.
QString csvField(const QString& text, bool null);
// Written a line at a time, so that a long result is not held twice; false when a write failed.
bool writeResultAsCsv(const ResultModel& model, SafeFileWriter& out);
QString cellsAsTsv(const ResultModel& model, const QModelIndexList& cells);

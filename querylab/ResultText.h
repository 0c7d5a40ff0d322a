#pragma once

#include <QModelIndexList>
#include <QString>

class ResultModel;

// The result as text for other programs: CSV (comma-separated, quoted where needed, the
// column names first; NULL an empty field, an empty text "") and the selected cells as
// tab-separated lines, as a spreadsheet pastes them.
QString csvField(const QString& text, bool null);
QString resultAsCsv(const ResultModel& model);
QString cellsAsTsv(const ResultModel& model, const QModelIndexList& cells);

/*
 * Turns a result model into text: CSV written to a file row by row, and tab-separated text for the
 * clipboard built from any set of selected cells.
 */
#include "ResultText.h"

#include "ResultModel.h"
#include "SafeFile.h"

#include <map>
#include <set>

QString csvField(const QString& text, bool null)
{
    // A NULL gives an empty, unquoted field, while an empty text is quoted as "", so the two stay
    // distinct in the file.
    if (null)
        return {};
    const bool quote = text.isEmpty() || text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
                       || text.contains(u'\r');
    if (!quote)
        return text;
    QString doubled = text;
    // Inner quotes are doubled, so a"b becomes "a""b".
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

bool writeResultAsCsv(const ResultModel& model, SafeFileWriter& out)
{
    QStringList fields;
    for (const QString& name : model.columnNames())
        fields.append(csvField(name, false));
    // The line of column names comes first, and the first failed write ends the export with false.
    if (!out.write((fields.join(u',') + u'\n').toUtf8()))
        return false;
    for (int r = 0; r < model.rowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < model.columnCount(); ++c)
            fields.append(csvField(model.text(r, c), model.isNull(r, c)));
        if (!out.write((fields.join(u',') + u'\n').toUtf8()))
            return false;
    }
    return true;
}

QString cellsAsTsv(const ResultModel& model, const QModelIndexList& cells)
{
    // Ordered maps sort rows and columns in ascending order, whatever order the selection lists
    // them in.
    std::map<int, std::map<int, QString>> rows;
    std::set<int> columns;
    for (const QModelIndex& index : cells) {
        QString text = model.text(index.row(), index.column());
        // Tabs and line breaks become spaces so that a single cell cannot split into extra columns
        // or lines when pasted.
        text.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r');
        rows[index.row()][index.column()] = text;
        columns.insert(index.column());
    }
    QString out;
    for (const auto& [row, values] : rows) {
        QStringList line;
        for (int column : columns) {
            const auto at = values.find(column);
            // Cells missing from a ragged selection become empty fields: selecting (0,0)="x" and
            // (1,1)="y" gives "x\t" and "\ty".
            line.append(at == values.end() ? QString() : at->second);
        }
        out += line.join(u'\t') + u'\n';
    }
    return out;
}

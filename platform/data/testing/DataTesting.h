#pragma once

#include <QString>
#include <QStringList>

class TDBGrid;

// What a grid shows: one text per row, its cells joined with "|".
QStringList gridRows(const TDBGrid* grid);

// The rows a statement gives when run on the database file with a connection of its own,
// bypassing the program: one text per row, its cells joined with "|", a null as "NULL".
QStringList fileRows(const QString& file, const QString& sql);

/*
 * Turns what a grid shows and what a database file holds into one shape, a list with one
 * "|"-joined text per row, so a test can compare either with a plain list. fileRows reads past the
 * program through a SQLite connection of its own. A file that cannot be opened, or a statement
 * that cannot be prepared, is reported as a test failure and gives no rows.
 */
#include "DataTesting.h"

#include "DBGrid.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

QStringList gridRows(const TDBGrid* grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->titles().size(); ++c)
            cells << grid->cellText(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList fileRows(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    QStringList rows;
    EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK)
        << qPrintable(file);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db);
    // st stays null when preparing fails, so the loop is skipped and sqlite3_finalize on null does
    // nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            cells << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        rows << cells.join(u'|');
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

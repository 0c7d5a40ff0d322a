#include "SchoolSqlCases.h"
#include "SqlToolHarness.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

// The dialect's case tables (SchoolSqlCases.h) run through lessondesk-sql, as a teacher's
// script runs them: the same answers as through the connection.
namespace {

using schoolsql::ChangeCase;
using schoolsql::RowsCase;
using schoolsql::SqlCase;

// The first field of a CSV line; an empty field without quotes is a null.
QString firstField(const QString& line, bool& null)
{
    null = false;
    if (!line.startsWith(u'"')) {
        const QString field = line.section(u',', 0, 0);
        null = field.isEmpty();
        return field;
    }
    QString field;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == u'"') {
            if (i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
                continue;
            }
            break;
        }
        field += line[i];
    }
    return field;
}

// A date as the command shows it: the cases give dates as they are kept, ISO-8601 text, and
// the command shows them in the course's short date format, as the programs' grids do. A
// time of day alone (on the day zero, from TimeSerial or TimeValue) is still shown as kept.
QString shownAsTheCommandShowsIt(const QString& value)
{
    static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})( \\d{2}:\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = isoDate.match(value);
    if (!m.hasMatch() || value.startsWith(QLatin1String("1899-12-30 ")))
        return value;
    return m.captured(1) + u'/' + m.captured(2) + u'/' + m.captured(3) + m.captured(4);
}

// Compares what the command gave with a case's expectation: "!text" a failure that holds
// the text, nullptr a null, else the text itself.
void expectOutcome(const char* name, const QStringList& lines, const char* expected, bool oneValue)
{
    const QString want = shownAsTheCommandShowsIt(QString::fromUtf8(expected ? expected : ""));
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1String("error: "))) {
        EXPECT_TRUE(want.startsWith(u'!') && lines.first().contains(want.mid(1), Qt::CaseInsensitive))
            << name << ": " << lines.first().toStdString();
        return;
    }
    ASSERT_FALSE(want.startsWith(u'!')) << name << ": ran, giving " << lines.join(u'|').toStdString();
    QStringList values;
    bool null = false;
    for (qsizetype k = 1; k < lines.size(); ++k)
        values << firstField(lines[k], null);
    if (oneValue) {
        ASSERT_GE(values.size(), 1) << name;
        firstField(lines[1], null);
        if (!expected)
            EXPECT_TRUE(null) << name << ": " << values.first().toStdString();
        else
            EXPECT_EQ(values.first(), want) << name;
    } else {
        EXPECT_EQ(values.join(u','), want) << name;
    }
}

TEST(SchoolSqlToolTest, EveryValueCaseGivesTheSameAnswer)
{
    const SqlToolDatabase db(schoolsql::itemsScript);
    for (const auto* table : {&schoolsql::operatorsCases, &schoolsql::numbersCases, &schoolsql::conversionsCases,
                              &schoolsql::datesCases, &schoolsql::textsCases, &schoolsql::constantsAndAggregatesCases,
                              &schoolsql::likeCases})
        for (const SqlCase& c : *table)
            expectOutcome(c.name, db.csv(QString::fromUtf8(c.statement)), c.expected, true);
}

TEST(SchoolSqlToolTest, TopGivesTheSameRows)
{
    const SqlToolDatabase db(schoolsql::itemsScript);
    for (const RowsCase& c : schoolsql::topCases)
        expectOutcome(c.name, db.csv(QString::fromUtf8(c.statement)), c.expected, false);
}

QString fileValue(const QString& path, const char* sql)
{
    sqlite3* handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    sqlite3_stmt* st = nullptr;
    QString value;
    if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return value;
}

// Each statement is a run of its own, as a script would call the command line by line.
TEST(SchoolSqlToolTest, StatementsMakeAndChangeTablesAlike)
{
    for (const ChangeCase& c : schoolsql::statementCases) {
        const SqlToolDatabase db(schoolsql::itemsScript);
        const QString expected = QString::fromUtf8(c.expected);
        bool failed = false;
        for (size_t k = 0; k < c.statements.size() && !failed; ++k) {
            const SqlToolRun run = db.run({QString::fromUtf8(c.statements[k])});
            const bool last = k + 1 == c.statements.size();
            if (run.exitCode == 0) {
                if (last && expected.startsWith(u'!'))
                    ADD_FAILURE() << c.name << ": ran";
                continue;
            }
            failed = true;
            EXPECT_TRUE(last && expected.startsWith(u'!') && run.err.contains(expected.mid(1), Qt::CaseInsensitive))
                << c.name << ": " << run.err.toStdString();
        }
        if (failed || expected.startsWith(u'!'))
            continue;
        const QString check = QString::fromUtf8(c.check);
        if (check.startsWith(QLatin1String("file:")))
            EXPECT_EQ(fileValue(db.path(), c.check + 5), expected) << c.name;
        else
            expectOutcome(c.name, db.csv(check), c.expected, false);
    }
}

} // namespace

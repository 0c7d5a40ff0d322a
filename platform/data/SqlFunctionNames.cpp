/*
 * Holds two things the translation uses to handle calls: the map from the engine's function names,
 * upper-cased, to the connection's `jet_` functions, and the test `mapTokens` uses to refuse a
 * call of any other function. It also holds the mixed-case spelling list offered for completion.
 * These lists are kept separately, by hand. A function added to the map also needs its spelling
 * added to `jetFunctionNames` to be offered, and its `jet_` name registered by
 * `registerJetFunctions` to run.
 */
#include "SqlFunctionNames.h"

#include "SqlDialect.h"

#include <QHash>
#include <QSet>

namespace jetsql {

// The engine's functions and the connection's functions that stand in for them.
const QHash<QString, QString>& functionNames()
{
    // Keys are upper case because callers look up the upper-cased word. Only a word followed by
    // "(" is renamed, so "LEFT(Name, 2)" becomes "jet_left(Name, 2)" while the LEFT of "LEFT JOIN"
    // stays. A `jet_` name that the connection has not registered makes SQLite fail the statement
    // with "no such function" when it runs.
    static const QHash<QString, QString> names{
        {QStringLiteral("LEFT"), QStringLiteral("jet_left")},
        {QStringLiteral("RIGHT"), QStringLiteral("jet_right")},
        {QStringLiteral("MID"), QStringLiteral("jet_mid")},
        {QStringLiteral("LEN"), QStringLiteral("jet_len")},
        {QStringLiteral("UCASE"), QStringLiteral("jet_ucase")},
        {QStringLiteral("LCASE"), QStringLiteral("jet_lcase")},
        {QStringLiteral("YEAR"), QStringLiteral("jet_year")},
        {QStringLiteral("MONTH"), QStringLiteral("jet_month")},
        {QStringLiteral("DAY"), QStringLiteral("jet_day")},
        {QStringLiteral("ROUND"), QStringLiteral("jet_round")},
        {QStringLiteral("FORMAT"), QStringLiteral("jet_format")},
        {QStringLiteral("NOW"), QStringLiteral("jet_now")},
        {QStringLiteral("DATE"), QStringLiteral("jet_date")},
        {QStringLiteral("INT"), QStringLiteral("jet_int")},
        {QStringLiteral("FIX"), QStringLiteral("jet_fix")},
        {QStringLiteral("SGN"), QStringLiteral("jet_sgn")},
        {QStringLiteral("SQR"), QStringLiteral("jet_sqr")},
        {QStringLiteral("EXP"), QStringLiteral("jet_exp")},
        {QStringLiteral("LOG"), QStringLiteral("jet_log")},
        {QStringLiteral("ATN"), QStringLiteral("jet_atn")},
        {QStringLiteral("SIN"), QStringLiteral("jet_sin")},
        {QStringLiteral("COS"), QStringLiteral("jet_cos")},
        {QStringLiteral("TAN"), QStringLiteral("jet_tan")},
        {QStringLiteral("VAL"), QStringLiteral("jet_val")},
        {QStringLiteral("STR"), QStringLiteral("jet_str")},
        {QStringLiteral("CSTR"), QStringLiteral("jet_cstr")},
        {QStringLiteral("CINT"), QStringLiteral("jet_cint")},
        {QStringLiteral("CLNG"), QStringLiteral("jet_clng")},
        {QStringLiteral("CBYTE"), QStringLiteral("jet_cbyte")},
        {QStringLiteral("CDBL"), QStringLiteral("jet_cdbl")},
        {QStringLiteral("CSNG"), QStringLiteral("jet_csng")},
        {QStringLiteral("CCUR"), QStringLiteral("jet_ccur")},
        {QStringLiteral("CDATE"), QStringLiteral("jet_cdate")},
        {QStringLiteral("CBOOL"), QStringLiteral("jet_cbool")},
        {QStringLiteral("ISNULL"), QStringLiteral("jet_isnull")},
        {QStringLiteral("ISNUMERIC"), QStringLiteral("jet_isnumeric")},
        {QStringLiteral("ISDATE"), QStringLiteral("jet_isdate")},
        {QStringLiteral("DATEADD"), QStringLiteral("jet_dateadd")},
        {QStringLiteral("DATEDIFF"), QStringLiteral("jet_datediff")},
        {QStringLiteral("DATEPART"), QStringLiteral("jet_datepart")},
        {QStringLiteral("DATESERIAL"), QStringLiteral("jet_dateserial")},
        {QStringLiteral("TIMESERIAL"), QStringLiteral("jet_timeserial")},
        {QStringLiteral("DATEVALUE"), QStringLiteral("jet_datevalue")},
        {QStringLiteral("TIMEVALUE"), QStringLiteral("jet_timevalue")},
        {QStringLiteral("HOUR"), QStringLiteral("jet_hour")},
        {QStringLiteral("MINUTE"), QStringLiteral("jet_minute")},
        {QStringLiteral("SECOND"), QStringLiteral("jet_second")},
        {QStringLiteral("WEEKDAY"), QStringLiteral("jet_weekday")},
        {QStringLiteral("WEEKDAYNAME"), QStringLiteral("jet_weekdayname")},
        {QStringLiteral("MONTHNAME"), QStringLiteral("jet_monthname")},
        {QStringLiteral("SPACE"), QStringLiteral("jet_space")},
        {QStringLiteral("STRING"), QStringLiteral("jet_string")},
        {QStringLiteral("STRREVERSE"), QStringLiteral("jet_strreverse")},
        {QStringLiteral("INSTRREV"), QStringLiteral("jet_instrrev")},
        {QStringLiteral("CHR"), QStringLiteral("jet_chr")},
        {QStringLiteral("ASC"), QStringLiteral("jet_asc")},
        {QStringLiteral("STRCOMP"), QStringLiteral("jet_strcomp")},
        {QStringLiteral("SWITCH"), QStringLiteral("jet_switch")},
        {QStringLiteral("CHOOSE"), QStringLiteral("jet_choose")},
        {QStringLiteral("STDEV"), QStringLiteral("jet_stdev")},
        {QStringLiteral("STDEVP"), QStringLiteral("jet_stdevp")},
        {QStringLiteral("VAR"), QStringLiteral("jet_var")},
        {QStringLiteral("VARP"), QStringLiteral("jet_varp")},
        {QStringLiteral("FIRST"), QStringLiteral("jet_first")},
        {QStringLiteral("LAST"), QStringLiteral("jet_last")},
    };
    // The map is built on the first call and the same object is returned from then on, so callers
    // may keep the reference.
    return names;
}

// Functions that SQLite has with the engine's meaning, and words that take a parenthesis.
bool isKnownCall(const QString& upper)
{
    // These words pass the undefined-function check but keep their names in the statement, since
    // only entries of `functionNames` are renamed. ANY and SOME are quantifiers before a subquery
    // ("x = ANY (SELECT ...)"), not functions.
    static const QSet<QString> words{
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("ABS"),
        QStringLiteral("TRIM"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"),
        QStringLiteral("IIF"), QStringLiteral("INSTR"), QStringLiteral("REPLACE"),
        QStringLiteral("ANY"), QStringLiteral("SOME")};
    // The argument must already be upper case: "Left" is not found, only "LEFT" is.
    return words.contains(upper) || functionNames().contains(upper);
}

} // namespace jetsql

// Lists SQLite's own functions and the renamed ones together. The quantifiers ANY and SOME are
// left out because they are not functions.
QStringList jetFunctionNames()
{
    // The names are written in alphabetical order without regard to case ("CInt CLng Cos Count
    // CSng"), and the split keeps that order, so a new name has to be placed by hand. The split is
    // on single spaces, so a doubled space would add an empty entry.
    static const QStringList names = QStringLiteral(
        "Abs Asc Atn Avg CBool CByte CCur CDate CDbl Choose Chr CInt CLng Cos Count CSng CStr Date DateAdd "
        "DateDiff DatePart DateSerial DateValue Day Exp First Fix Format Hour IIf InStr InStrRev Int IsDate "
        "IsNull IsNumeric Last LCase Left Len Log LTrim Max Mid Min Minute Month MonthName Now Replace Right "
        "Round RTrim Second Sgn Sin Space Sqr StDev StDevP Str StrComp String StrReverse Sum Switch Tan "
        "TimeSerial TimeValue Trim UCase Val Var VarP Weekday WeekdayName Year").split(u' ');
    // The list is built once, and each call returns it.
    return names;
}

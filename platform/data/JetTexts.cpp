#include "JetValues.h"

#include "Collation.h"
#include "TextFile.h"

#include <algorithm>

using namespace jetfn;

// The engine's text functions beyond SQLite's own, and the choices Switch and Choose. A
// comparison argument of 1 compares as text (case ignored), 0 (the default) exactly.
// Characters and their codes are those of the course's code page, Windows-1252.
namespace {

// Longer texts than any school exercise needs are refused before memory is spent on them.
constexpr qsizetype longestText = 10'000'000;

bool count(sqlite3_context* ctx, sqlite3_value* v, qsizetype& n, double low = 0, double high = longestText)
{
    sqlite3_int64 whole = 0;
    const char* error = nullptr;
    if (!roundedWhole(v, low, high, whole, error)) {
        sqlite3_result_error(ctx, error == overflow ? badArgument : error, -1);
        return false;
    }
    n = qsizetype(whole);
    return true;
}

bool textCompare(int argc, sqlite3_value** argv, int at)
{
    return argc > at && sqlite3_value_type(argv[at]) != SQLITE_NULL && sqlite3_value_int(argv[at]) == 1;
}

Qt::CaseSensitivity sensitivity(bool text) { return text ? Qt::CaseInsensitive : Qt::CaseSensitive; }

void jetSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    qsizetype n = 0;
    if (count(ctx, argv[0], n))
        resultText(ctx, QString(n, u' '));
}

// String(n, character): the character given as a text (its first) or as a code.
void jetString(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    qsizetype n = 0;
    if (!count(ctx, argv[0], n))
        return;
    QChar c;
    const int type = sqlite3_value_type(argv[1]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        qsizetype code = 0;
        if (!count(ctx, argv[1], code, 0, 255))
            return;
        c = decodeCodePage(QByteArray(1, char(code))).at(0);
    } else {
        const QString text = textArg(argv[1]);
        if (text.isEmpty())
            return sqlite3_result_error(ctx, badArgument, -1);
        c = text[0];
    }
    resultText(ctx, QString(n, c));
}

// Replace(text, find, with, start [, count [, compare]]): the text from start on, with up to
// count of the finds replaced (-1: all). SQLite's replace() serves the three-argument form.
void jetReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(std::min(argc, 5), argv))
        return sqlite3_result_null(ctx);
    qsizetype start = 1, times = -1;
    if (!count(ctx, argv[3], start, 1) || (argc > 4 && !count(ctx, argv[4], times, -1)))
        return;
    const QString text = textArg(argv[0]).mid(start - 1), find = textArg(argv[1]), with = textArg(argv[2]);
    const Qt::CaseSensitivity cs = sensitivity(textCompare(argc, argv, 5));
    if (find.isEmpty() || times == 0)
        return resultText(ctx, text);
    QString result;
    qsizetype from = 0;
    for (qsizetype done = 0; times < 0 || done < times; ++done) {
        const qsizetype at = text.indexOf(find, from, cs);
        if (at < 0)
            break;
        result += text.mid(from, at - from) + with;
        from = at + find.size();
    }
    resultText(ctx, result + text.mid(from));
}

void jetStrReverse(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QString text = textArg(argv[0]);
    std::reverse(text.begin(), text.end());
    resultText(ctx, text);
}

// InStr(start, text, find [, compare]): the first place of find at or after start; 0 if none.
void jetInStrFrom(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, invalidNull, -1);
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    qsizetype start = 1;
    if (!count(ctx, argv[0], start, 1))
        return;
    const QString text = textArg(argv[1]), find = textArg(argv[2]);
    if (start > text.size())
        return sqlite3_result_int(ctx, 0);
    if (find.isEmpty())
        return sqlite3_result_int64(ctx, start);
    sqlite3_result_int64(ctx, text.indexOf(find, start - 1, sensitivity(textCompare(argc, argv, 3))) + 1);
}

// InStrRev(text, find [, start [, compare]]): the last place of find that ends at or before
// start (-1: the end of the text); 0 if none.
void jetInStrRev(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(std::min(argc, 3), argv))
        return sqlite3_result_null(ctx);
    const QString text = textArg(argv[0]), find = textArg(argv[1]);
    qsizetype start = -1;
    if (argc > 2 && !count(ctx, argv[2], start, -1))
        return;
    if (start == 0)
        return sqlite3_result_error(ctx, badArgument, -1);
    if (start < 0)
        start = text.size();
    if (find.isEmpty())
        return sqlite3_result_int64(ctx, start);
    if (start > text.size() || find.size() > start)
        return sqlite3_result_int(ctx, 0);
    const qsizetype at = QStringView(text).left(start).lastIndexOf(find, -1, sensitivity(textCompare(argc, argv, 3)));
    sqlite3_result_int64(ctx, at + 1);
}

void jetChr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, invalidNull, -1);
    qsizetype code = 0;
    if (argc == 1 && count(ctx, argv[0], code, 0, 255))
        resultText(ctx, decodeCodePage(QByteArray(1, char(code))));
}

// Asc: the code of the first character; one the code page lacks reads as "?" (63).
void jetAsc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_error(ctx, invalidNull, -1);
    const QString text = textArg(argv[0]);
    if (text.isEmpty())
        return sqlite3_result_error(ctx, badArgument, -1);
    const QByteArray code = encodeCodePage(text.left(1));
    sqlite3_result_int(ctx, code.isEmpty() ? int('?') : int(quint8(code.at(0))));
}

// StrComp(a, b [, compare]): -1, 0 or 1; a text compare follows the engine's sort order.
void jetStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const QString a = textArg(argv[0]), b = textArg(argv[1]);
    const int order = textCompare(argc, argv, 2) ? compareJetText(a, b) : QString::compare(a, b);
    sqlite3_result_int(ctx, order < 0 ? -1 : order > 0 ? 1 : 0);
}

bool isTrue(sqlite3_value* v)
{
    double number = 0;
    return sqlite3_value_type(v) != SQLITE_NULL && convertedNumber(v, number) && number != 0;
}

// Switch(condition, value, ...): the value after the first true condition; null if none.
void jetSwitch(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc == 0 || argc % 2 != 0)
        return sqlite3_result_error(ctx, badArgument, -1);
    for (int i = 0; i < argc; i += 2)
        if (isTrue(argv[i]))
            return sqlite3_result_value(ctx, argv[i + 1]);
    sqlite3_result_null(ctx);
}

// Choose(index, first, second, ...): the value at the index (rounded); null outside them.
void jetChoose(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 2)
        return sqlite3_result_error(ctx, badArgument, -1);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, invalidNull, -1);
    sqlite3_int64 index = 0;
    const char* error = nullptr;
    if (!roundedWhole(argv[0], -1e9, 1e9, index, error))
        return sqlite3_result_error(ctx, error, -1);
    if (index < 1 || index >= argc)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[index]);
}

} // namespace

void jetfn::registerTextFunctions(sqlite3* db)
{
    static const Function functions[] = {
        {"jet_space", 1, guarded<jetSpace>, true},
        {"jet_string", 2, guarded<jetString>, true},
        {"replace", 4, guarded<jetReplace>, true},
        {"replace", 5, guarded<jetReplace>, true},
        {"replace", 6, guarded<jetReplace>, true},
        {"jet_strreverse", 1, guarded<jetStrReverse>, true},
        {"instr", 3, guarded<jetInStrFrom>, true},
        {"instr", 4, guarded<jetInStrFrom>, true},
        {"jet_instrrev", 2, guarded<jetInStrRev>, true},
        {"jet_instrrev", 3, guarded<jetInStrRev>, true},
        {"jet_instrrev", 4, guarded<jetInStrRev>, true},
        {"jet_chr", 1, guarded<jetChr>, true},
        {"jet_asc", 1, guarded<jetAsc>, true},
        {"jet_strcomp", 2, guarded<jetStrComp>, true},
        {"jet_strcomp", 3, guarded<jetStrComp>, true},
        {"jet_switch", -1, guarded<jetSwitch>, true},
        {"jet_choose", -1, guarded<jetChoose>, true},
    };
    registerFunctions(db, functions);
}

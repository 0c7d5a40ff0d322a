// The SQL dialect: translation and parameter scan. The input is a statement in the programs'
// dialect. Translating it must give text or fail with the provider's failure; the text
// literals of the statement must come through unchanged and in order; every parameter named
// must stay a parameter; and each translated statement is prepared on a small fixed schema,
// where it may fail but must not crash or hang.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "SqlDialect.h"

#include <sqlite3.h>

#include <cstdlib>

namespace {

// The bodies of the text literals in a statement of the programs' dialect, in order; names in
// brackets or back quotes, /* comments */ and #date# literals are passed over; "--" is two
// minus signs in this dialect.
QStringList dialectLiterals(const QString& s)
{
    QStringList bodies;
    const qsizetype n = s.size();
    auto until = [&](qsizetype from, QChar end, bool doubled, QString* body) {
        for (qsizetype j = from; j < n; ++j) {
            if (s[j] != end) {
                if (body)
                    *body += s[j];
            } else if (doubled && j + 1 < n && s[j + 1] == end) {
                if (body)
                    *body += end;
                ++j;
            } else {
                return j + 1;
            }
        }
        return n;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'[') {
            i = until(i + 1, u']', false, nullptr);
        } else if (c == u'`' || c == u'#') {
            i = until(i + 1, c, c == u'`', nullptr);
        } else if (c == u'\'' || c == u'"') {
            QString body;
            i = until(i + 1, c, true, &body);
            bodies << body;
        } else {
            ++i;
        }
    }
    return bodies;
}

// The bodies of the 'text' literals of a statement in SQLite's form; "quoted" names are
// passed over.
QStringList sqliteLiterals(const QString& s)
{
    QStringList bodies;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar quote = s[i];
        if (quote != u'\'' && quote != u'"')
            continue;
        QString body;
        for (++i; i < s.size(); ++i) {
            if (s[i] == quote && i + 1 < s.size() && s[i + 1] == quote) {
                body += quote;
                ++i;
            } else if (s[i] == quote) {
                break;
            } else {
                body += s[i];
            }
        }
        if (quote == u'\'')
            bodies << body;
    }
    return bodies;
}

bool isSubsequence(const QStringList& part, const QStringList& whole)
{
    qsizetype k = 0;
    for (const QString& item : whole) {
        if (k < part.size() && item == part[k])
            ++k;
    }
    return k == part.size();
}

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(":memory:", &d) != SQLITE_OK)
            std::abort();
        registerJetFunctions(d);
        const char* schema =
            "CREATE TABLE music (ID INTEGER PRIMARY KEY, Artist TEXT, Album TEXT, Track TEXT,"
            " Genre TEXT, Year INTEGER, Price REAL);"
            "CREATE TABLE tblClients (ClientID INTEGER PRIMARY KEY, FirstName TEXT, Surname TEXT,"
            " BirthDate TEXT, Smoker INTEGER);"
            "CREATE TABLE tblOrders (OrderID INTEGER PRIMARY KEY, ClientID INTEGER, Amount REAL,"
            " OrderDate TEXT);"
            "INSERT INTO music VALUES (1, 'Artist', 'Album', 'Track', 'Rock', 1999, 9.99);";
        if (sqlite3_exec(d, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        return d;
    }();
    return db;
}

// Prepares every statement of the text in turn; the parameters SQLite sees by name.
QStringList prepareAll(const QString& sql, bool& prepared)
{
    QStringList names;
    const QByteArray text = sql.toUtf8();
    const char* rest = text.constData();
    const char* end = rest + text.size();
    prepared = true;
    while (rest < end) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(database(), rest, int(end - rest), &statement, &tail) != SQLITE_OK) {
            prepared = false;
            return names;
        }
        for (int i = 1; statement && i <= sqlite3_bind_parameter_count(statement); ++i) {
            if (const char* marker = sqlite3_bind_parameter_name(statement, i))
                names << QString::fromUtf8(marker + 1).toLower();
        }
        sqlite3_finalize(statement);
        if (!tail || tail == rest)
            break;
        rest = tail;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    const QString statement = fuzzText(data, size);
    QString translated;
    QStringList parameters;
    try {
        translated = translateJetSql(statement);
        parameters = jetParameterNames(statement);
    } catch (const EOleException&) {
        return 0;
    }
    fuzzCheck(isSubsequence(dialectLiterals(statement), sqliteLiterals(translated)),
              "text literals come through unchanged", statement + QStringLiteral(" -> ") + translated);
    for (const QString& name : parameters) {
        fuzzCheck(translated.contains(u':' + name, Qt::CaseInsensitive),
                  "a parameter stays in the statement", statement + QStringLiteral(" -> ") + translated);
    }

    bool prepared = false;
    const QStringList seen = prepareAll(translated, prepared);
    if (prepared) {
        for (const QString& name : parameters)
            fuzzCheck(seen.contains(name.toLower()), "the database sees every parameter",
                      statement + QStringLiteral(" -> ") + translated);
    }
    QString table, withRowId;
    if (jetSingleTableSelect(statement, table, withRowId))
        prepareAll(withRowId, prepared);
    return 0;
}

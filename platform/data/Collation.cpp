#include "Collation.h"

#include <QString>

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Opened on first use, so that a connection that never compares text pays nothing for it.
UCollator* collator()
{
    static UCollator* const shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* made = ucol_open("", &status);
        if (U_FAILURE(status))
            return static_cast<UCollator*>(nullptr);
        ucol_setStrength(made, UCOL_SECONDARY);
        return made;
    }();
    return shared;
}

int sign(int value) { return (value > 0) - (value < 0); }

// The place of an ASCII letter or digit in the root order (digits before letters, a letter
// without its case); -1 for any other byte.
int asciiRank(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c |= 0x20;
    if (c >= 'a' && c <= 'z')
        return 10 + (c - 'a');
    return -1;
}

// Most texts are ASCII and differ first in a letter or a digit. Each of those has a primary
// weight of its own and the root order has no contraction among them, so the first such
// difference after an equal stretch decides, whatever follows. False when that shortcut does
// not apply and ICU must compare.
bool asciiOrder(const unsigned char* a, size_t na, const unsigned char* b, size_t nb, int& order)
{
    const size_t common = na < nb ? na : nb;
    for (size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) {
            if (a[i] >= 0x80)
                return false;
            continue;
        }
        const int ra = asciiRank(a[i]), rb = asciiRank(b[i]);
        if (ra < 0 || rb < 0)
            return false;
        if (ra != rb) {
            order = ra < rb ? -1 : 1;
            return true;
        }
    }
    if (na == nb) {
        order = 0;
        return true;
    }
    const unsigned char next = na < nb ? b[common] : a[common];
    if (asciiRank(next) < 0)
        return false;
    order = na < nb ? -1 : 1;
    return true;
}

int icuOrder(const char* a, int na, const char* b, int nb)
{
    if (UCollator* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = ucol_strcollUTF8(c, a, na, b, nb, &status);
        if (U_SUCCESS(status))
            return int(result);
    }
    return sign(QString::fromUtf8(a, na).compare(QString::fromUtf8(b, nb), Qt::CaseInsensitive));
}

// Characters that count only when texts are otherwise equal: the hyphens and apostrophes of
// the word sort ("coop", "co-op", "cooper"), and the control characters that ICU would ignore
// altogether, so that "a\x01b" and "ab" are still two texts.
bool isQuietCharacter(UChar32 c)
{
    if (c == '-' || c == '\'' || c == 0x2010 || c == 0x2011 || c == 0x2019)
        return true;
    return (c < 0x20 && (c < 0x09 || c > 0x0D)) || (c >= 0x7F && c <= 0x9F);
}

// The text without its quiet characters and malformed bytes, and where each of those stood:
// (its place among the code points, the code point, or 0x110000 plus a malformed byte).
struct Quiet {
    std::string rest;
    std::vector<std::pair<int, std::int32_t>> marks;
};

bool hasQuiet(const unsigned char* s, int n)
{
    for (int i = 0; i < n;) {
        if (s[i] < 0x80) {
            if (isQuietCharacter(s[i]))
                return true;
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0 || isQuietCharacter(c))
            return true;
    }
    return false;
}

Quiet splitQuiet(const unsigned char* s, int n)
{
    Quiet q;
    int place = 0;
    for (int i = 0; i < n; ++place) {
        const int start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            for (int k = start; k < i; ++k)
                q.marks.emplace_back(place, 0x110000 + s[k]);
        } else if (isQuietCharacter(c)) {
            q.marks.emplace_back(place, c);
        } else {
            q.rest.append(reinterpret_cast<const char*>(s) + start, size_t(i - start));
        }
    }
    return q;
}

int compareUtf8(const char* a, int na, const char* b, int nb)
{
    int order = 0;
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    if (asciiOrder(ua, size_t(na), ub, size_t(nb), order))
        return order;
    if (!hasQuiet(ua, na) && !hasQuiet(ub, nb))
        return icuOrder(a, na, b, nb);
    const Quiet qa = splitQuiet(ua, na), qb = splitQuiet(ub, nb);
    order = icuOrder(qa.rest.data(), int(qa.rest.size()), qb.rest.data(), int(qb.rest.size()));
    if (order != 0)
        return order;
    // Otherwise equal: the quiet characters decide by their places, a text without them first
    // ("coop" before "co-op", "ONeill" before "O'Neill"), so equality stays exact about them.
    if (qa.marks == qb.marks)
        return 0;
    return std::lexicographical_compare(qa.marks.begin(), qa.marks.end(), qb.marks.begin(), qb.marks.end()) ? -1 : 1;
}

int collate(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
}

constexpr size_t nowhere = size_t(-1);

// The characters of a UTF-8 text, their case folded if asked. Each malformed byte reads as a
// value of its own past the last code point, so that it matches only the same byte.
void decode(const char* text, int bytes, std::vector<char32_t>& out, bool fold)
{
    out.clear();
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    int i = 0;
    while (i < bytes) {
        if (s[i] < 0x80) {
            const char32_t c = s[i++];
            out.push_back(fold && c >= 'A' && c <= 'Z' ? c + 32 : c);
            continue;
        }
        const int start = i;
        UChar32 c;
        U8_NEXT(s, i, bytes, c);
        if (c < 0) {
            for (int k = start; k < i; ++k)
                out.push_back(char32_t(0x110000 + s[k]));
            continue;
        }
        out.push_back(fold ? foldCase(char32_t(c)) : char32_t(c));
    }
}

// Two characters in the general sort order.
int compareChars(char32_t a, char32_t b)
{
    char ua[4], ub[4];
    int na = 0, nb = 0;
    UBool error = false;
    U8_APPEND(ua, na, 4, UChar32(a), error);
    U8_APPEND(ub, nb, 4, UChar32(b), error);
    return error ? int(a) - int(b) : compareUtf8(ua, na, ub, nb);
}

// A list of characters in brackets: [abc], a range [a-z], negated [!a-z]. Its characters and
// ranges compare as the collation does: case ignored, an accented letter not equal to its
// plain one but sorted beside it (so "é" lies in [a-z] and is not "e").
struct CharList {
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;   // a single character is a range of one

    bool holds(char32_t c) const
    {
        const bool inside = std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) {
            return r.first == r.second ? compareChars(c, r.first) == 0
                                       : compareChars(r.first, c) <= 0 && compareChars(c, r.second) <= 0;
        });
        return inside != negated;
    }
};

// A LIKE pattern read once per statement: its pieces between the "%" signs, each a run of
// folded characters in which anyOne stands for "_" and listAt + n for bracketed list n. A
// pattern without "%" is one piece that must span the whole text. A "[" without its "]", or a
// range that runs backwards, makes the pattern invalid: it fails, never matches literally.
class LikePattern {
public:
    LikePattern(const char* pattern, int bytes, const char32_t* escape)
    {
        std::vector<char32_t> raw;
        decode(pattern, bytes, raw, false);
        for (size_t i = 0; i < raw.size(); ++i) {
            const char32_t c = raw[i];
            if (c == U'[' && !(escape && c == *escape)) {
                i = readList(raw, i);
                if (!m_valid)
                    return;
            } else if (escape && c == *escape) {
                if (++i < raw.size())
                    m_items.push_back(foldCase(raw[i]));
                else
                    m_items.push_back(nothing);   // a pattern ending in its escape matches nothing
            } else if (c == U'%') {
                m_pieceEnds.push_back(m_items.size());
            } else if (c == U'_') {
                m_items.push_back(anyOne);
            } else {
                m_items.push_back(foldCase(c));
            }
        }
        m_pieceEnds.push_back(m_items.size());
    }

    bool valid() const { return m_valid; }

    bool matches(const char* utf8, int bytes)
    {
        if (m_pieceEnds.size() > 1 && m_items.empty())
            return true;   // only "%": any text, without reading it
        // An ASCII text is matched byte by byte, without decoding it: only its letters
        // A to Z fold, and no other character can match an ASCII one.
        const auto* s = reinterpret_cast<const unsigned char*>(utf8);
        if (std::all_of(s, s + bytes, [](unsigned char c) { return c < 0x80; }))
            return matchPieces(size_t(bytes), [s](size_t i) {
                const char32_t c = s[i];
                return c - U'A' < 26 ? c + 32 : c;
            });
        decode(utf8, bytes, m_text, true);
        return matchPieces(m_text.size(), [this](size_t i) { return m_text[i]; });
    }

private:
    static constexpr char32_t anyOne = 0xFFFFFFFF;
    static constexpr char32_t nothing = 0xFFFFFFFE;
    static constexpr char32_t listAt = 0xF0000000;

    // The list that starts at raw[open]; the place of its "]". "[]" stands for nothing.
    size_t readList(const std::vector<char32_t>& raw, size_t open)
    {
        size_t close = open + 1;
        while (close < raw.size() && raw[close] != U']')
            ++close;
        if (close >= raw.size()) {
            m_valid = false;
            return close;
        }
        CharList list;
        size_t i = open + 1;
        if (i < close && raw[i] == U'!' && i + 1 < close) {
            list.negated = true;
            ++i;
        }
        for (; i < close; ++i) {
            if (i + 2 < close && raw[i + 1] == U'-') {
                if (compareChars(raw[i], raw[i + 2]) > 0) {
                    m_valid = false;
                    return close;
                }
                list.ranges.emplace_back(raw[i], raw[i + 2]);
                i += 2;
            } else {
                list.ranges.emplace_back(raw[i], raw[i]);
            }
        }
        if (!list.ranges.empty()) {
            m_lists.push_back(std::move(list));
            m_items.push_back(listAt + char32_t(m_lists.size() - 1));
        }
        return close;
    }

    bool itemMatches(char32_t item, char32_t c) const
    {
        if (item == anyOne)
            return true;
        if (item >= listAt && item < nothing)
            return m_lists[item - listAt].holds(c);
        return item == c;
    }

    // The first piece holds at the start, the last at the end, and the ones between are
    // taken leftmost in turn: with only "%" between them, the leftmost place never loses
    // a match that a later place would give. at(i) is the folded character i of the text.
    template <typename At>
    bool matchPieces(size_t length, At at) const
    {
        const size_t pieces = m_pieceEnds.size();
        const size_t firstEnd = m_pieceEnds[0];
        if (pieces == 1)
            return firstEnd == length && pieceAt(0, firstEnd, 0, length, at);
        if (!pieceAt(0, firstEnd, 0, length, at))
            return false;
        size_t from = firstEnd;
        for (size_t p = 1; p + 1 < pieces; ++p) {
            const size_t begin = m_pieceEnds[p - 1], end = m_pieceEnds[p];
            const size_t found = findPiece(begin, end, from, length, at);
            if (found == nowhere)
                return false;
            from = found + (end - begin);
        }
        const size_t begin = m_pieceEnds[pieces - 2], end = m_pieceEnds[pieces - 1];
        return length >= from + (end - begin) && pieceAt(begin, end, length - (end - begin), length, at);
    }

    template <typename At>
    bool pieceAt(size_t begin, size_t end, size_t place, size_t length, At at) const
    {
        if (place + (end - begin) > length)
            return false;
        for (size_t k = begin; k < end; ++k)
            if (!itemMatches(m_items[k], at(place + k - begin)))
                return false;
        return true;
    }

    // The leftmost place at or after from where the piece matches.
    template <typename At>
    size_t findPiece(size_t begin, size_t end, size_t from, size_t length, At at) const
    {
        for (size_t place = from; place + (end - begin) <= length; ++place)
            if (pieceAt(begin, end, place, length, at))
                return place;
        return nowhere;
    }

    std::vector<char32_t> m_items;
    std::vector<CharList> m_lists;
    bool m_valid = true;
    std::vector<size_t> m_pieceEnds;   // where each piece ends in m_items
    std::vector<char32_t> m_text;      // the text being matched, reused from row to row
};

const char* utf8Of(sqlite3_value* v) { return reinterpret_cast<const char*>(sqlite3_value_text(v)); }

// like(pattern, text [, escape]), as "text LIKE pattern [ESCAPE escape]" calls it.
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return;   // null
    char32_t escape = 0;
    if (argc == 3) {
        std::vector<char32_t> chars;
        const char* text = utf8Of(argv[2]);
        decode(text, sqlite3_value_bytes(argv[2]), chars, false);
        if (chars.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = chars[0];
    }
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const char* text = utf8Of(argv[0]);
        pattern = new LikePattern(text, sqlite3_value_bytes(argv[0]), argc == 3 ? &escape : nullptr);
        // Kept while the pattern stays the same (a literal or a bound parameter).
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* p) { delete static_cast<LikePattern*>(p); });
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);   // set_auxdata has released it
            return;
        }
    }
    if (!pattern->valid()) {
        sqlite3_result_error(ctx, "Invalid pattern string in LIKE.", -1);
        return;
    }
    const char* text = utf8Of(argv[1]);
    sqlite3_result_int(ctx, pattern->matches(text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

// Values in the database's order: numbers before text before binary data; texts in the
// general sort order.
int compareValues(sqlite3_value* a, sqlite3_value* b)
{
    auto rank = [](int type) { return type == SQLITE_TEXT ? 1 : type == SQLITE_BLOB ? 2 : 0; };
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (rank(ta) != rank(tb))
        return rank(ta) < rank(tb) ? -1 : 1;
    if (ta == SQLITE_TEXT) {
        const char* x = utf8Of(a);
        const char* y = utf8Of(b);
        return compareUtf8(x, sqlite3_value_bytes(a), y, sqlite3_value_bytes(b));
    }
    if (ta == SQLITE_BLOB) {
        const int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
        const int common = na < nb ? na : nb;
        const int c = common ? std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(common)) : 0;
        return c != 0 ? sign(c) : sign(na - nb);
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// min() and max() of a column keep the first of the values that tie.
template <int direction>
void extremeStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto** best = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value*)));
    if (!best)
        return;
    if (*best && compareValues(argv[0], *best) * direction <= 0)
        return;
    sqlite3_value* copy = sqlite3_value_dup(argv[0]);
    if (!copy) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value_free(*best);
    *best = copy;
}

void extremeFinal(sqlite3_context* ctx)
{
    auto** best = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, 0));
    if (!best || !*best)
        return;   // null: no rows or only nulls
    sqlite3_result_value(ctx, *best);
    sqlite3_value_free(*best);
    *best = nullptr;
}

// Only an allocation can fail in these callbacks; it must not leave one as an exception,
// since SQLite is C. Reported as out of memory, it fails the statement, which is undone.
template <void (*call)(sqlite3_context*, int, sqlite3_value**)>
void withoutThrowing(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        call(ctx, argc, argv);
    } catch (...) {
        sqlite3_result_error_nomem(ctx);
    }
}

} // namespace

int compareJetText(QStringView a, QStringView b)
{
    auto quiet = [](QStringView text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return isQuietCharacter(c.unicode()); });
    };
    if (quiet(a) || quiet(b)) {
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        return compareUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()));
    }
    if (UCollator* c = collator())
        return int(ucol_strcoll(c, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                                reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
    return sign(a.compare(b, Qt::CaseInsensitive));
}

void registerJetCollation(sqlite3* db)
{
    sqlite3_create_collation_v2(db, jetCollationName, SQLITE_UTF8, nullptr, collate, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, withoutThrowing<like>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, withoutThrowing<like>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "min", 1, flags, nullptr, nullptr, withoutThrowing<extremeStep<-1>>, extremeFinal, nullptr);
    sqlite3_create_function_v2(db, "max", 1, flags, nullptr, nullptr, withoutThrowing<extremeStep<1>>, extremeFinal, nullptr);
}

/*
 * Splits and joins delimited text with quoting, and keeps an ordered list of strings whose
 * positional calls check the position and raise through raiseListIndexError. The list turns to and
 * from CR LF text, and to and from delimited text with its own delimiter, quote and strictness. It
 * loads and saves files through loadTextLines and saveTextLines.
 */
#include "StringList.h"

#include "Exceptions.h"
#include "TextFile.h"

#include <algorithm>

namespace {

// Any code up to the space counts, so tabs, line breaks and other control characters act as
// blanks.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

// Reads a quoted field starting at the opening quote; a doubled quote stands for one, and a
// field without its closing quote runs to the end of the text.
QString quotedField(const QString& text, qsizetype& i, QChar quote)
{
    QString field;
    // Steps over the opening quote; on return i stands just past the closing quote, so "a""b",
    // gives a"b with i on the comma.
    ++i;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                field += quote;
                i += 2;
                continue;
            }
            ++i;
            return field;
        }
        field += text[i++];
    }
    return field;
}

} // namespace

QStringList splitDelimited(const QString& text, QChar delimiter, QChar quote, bool strict)
{
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (!strict && i < n && isBlank(text[i]))
            ++i;
    };
    // Traced non-strict, ` a, "b c" ,` gives a, b c and an empty last field; empty text gives no
    // fields, and ",," gives three empty fields.
    skipBlanks();
    while (i < n) {
        if (text[i] == quote) {
            fields << quotedField(text, i, quote);
        } else {
            const qsizetype start = i;
            // In strict mode blanks stay inside the field and only the delimiter ends it.
            while (i < n && text[i] != delimiter && (strict || !isBlank(text[i])))
                ++i;
            fields << text.mid(start, i - start);
        }
        skipBlanks();
        if (i < n && text[i] == delimiter) {
            // A delimiter that ends the text still closes an empty last field.
            if (i + 1 == n)
                fields << QString();
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

QString joinDelimited(const QStringList& fields, QChar delimiter, QChar quote)
{
    QStringList parts;
    for (const QString& field : fields) {
        // An empty field needs no quotes and joins as nothing between two delimiters.
        const bool needsQuotes = std::any_of(field.begin(), field.end(), [&](QChar c) {
            return isBlank(c) || c == quote || c == delimiter;
        });
        if (needsQuotes) {
            QString doubled = field;
            // Example: say "hi" becomes "say ""hi""", quoted for its blank and its quotes.
            doubled.replace(quote, QString(2, quote));
            parts << quote + doubled + quote;
        } else {
            parts << field;
        }
    }
    return parts.join(delimiter);
}

void raiseListIndexError(int index)
{
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        raiseListIndexError(index);
}

int TStringList::Add(const QString& text)
{
    m_items << text;
    return Count() - 1;
}

void TStringList::Insert(int index, const QString& text)
{
    // Unlike checkIndex, Count() itself is allowed here, which appends.
    if (index < 0 || index > Count())
        raiseListIndexError(index);
    m_items.insert(index, text);
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    m_items.removeAt(index);
}

void TStringList::Exchange(int index1, int index2)
{
    checkIndex(index1);
    checkIndex(index2);
    m_items.swapItemsAt(index1, index2);
}

QString TStringList::Strings(int index) const
{
    checkIndex(index);
    return m_items[index];
}

void TStringList::setStrings(int index, const QString& text)
{
    checkIndex(index);
    m_items[index] = text;
}

int TStringList::IndexOf(const QString& text) const
{
    // Exact, case-sensitive match: the first position found, or -1 when absent.
    return int(m_items.indexOf(text));
}

void TStringList::Sort()
{
    // Stable and case-insensitive, so items equal but for case keep their order: b, A, a sorts to
    // A, a, b.
    std::stable_sort(m_items.begin(), m_items.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

QString TStringList::Text() const
{
    QString text;
    // An empty list gives empty text.
    for (const QString& item : m_items)
        text += item + QStringLiteral("\r\n");
    return text;
}

void TStringList::setText(const QString& text)
{
    m_items.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        // CR LF is one break, a lone CR or LF one each: "a\r\n\r\nb" gives a, an empty item, b.
        m_items << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A text that ends in a break adds no empty last item.
    if (start < text.size())
        m_items << text.mid(start);
}

QString TStringList::DelimitedText() const
{
    return joinDelimited(m_items, Delimiter, QuoteChar);
}

void TStringList::setDelimitedText(const QString& text)
{
    m_items = splitDelimited(text, Delimiter, QuoteChar, StrictDelimiter);
}

void TStringList::LoadFromFile(const QString& fileName)
{
    m_items = loadTextLines(fileName);
}

void TStringList::SaveToFile(const QString& fileName) const
{
    saveTextLines(fileName, m_items);
}

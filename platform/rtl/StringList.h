#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Splits a delimited line the non-strict way: blanks and control characters at the start and
// around each delimiter are skipped; an unquoted field ends at the delimiter or at any blank
// or control character, so a blank splits it; a field that starts with the quote character
// runs to the closing quote, a doubled quote standing for one, and may hold blanks and
// delimiters; two delimiters in a row give an empty field, and so does a delimiter that is
// the very last character. With strict set only the delimiter (and quotes) split.
QStringList splitDelimited(const QString& text, QChar delimiter = u',', QChar quote = u'"',
                           bool strict = false);
// The fields joined by the delimiter; a field that holds a blank, a control character, the
// quote or the delimiter is quoted, with its quotes doubled.
QString joinDelimited(const QStringList& fields, QChar delimiter = u',', QChar quote = u'"');

// An ordered list of texts. A position outside the list raises EStringListError
// "List index out of bounds (POSITION)".
class TStringList {
public:
    int Count() const { return int(m_items.size()); }
    int Add(const QString& text);
    void Insert(int index, const QString& text);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    void Exchange(int index1, int index2);
    QString Strings(int index) const;
    void setStrings(int index, const QString& text);
    QString operator[](int index) const { return Strings(index); }
    int IndexOf(const QString& text) const;
    void Sort();

    // Every item followed by CR LF; the setter splits at CR LF, LF or CR.
    QString Text() const;
    void setText(const QString& text);

    QChar Delimiter = u',';
    QChar QuoteChar = u'"';
    bool StrictDelimiter = false;
    QString DelimitedText() const;
    // Replaces the items with the fields of the text, split as splitDelimited does.
    void setDelimitedText(const QString& text);

    // The lines of a text file in the 8-bit code page (see loadTextLines).
    void LoadFromFile(const QString& fileName);
    // Every item followed by CR LF, in the 8-bit code page (see saveTextLines).
    void SaveToFile(const QString& fileName) const;

    const QStringList& items() const { return m_items; }

private:
    void checkIndex(int index) const;

    QStringList m_items;
};

// The list-index failure for a bad position, as the lists of the programs raise it.
[[noreturn]] void raiseListIndexError(int index);

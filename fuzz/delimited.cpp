// The delimited split with quotes. The first byte picks the delimiter, and whether only the
// delimiter splits (strict); the rest is the line. The fields, joined again, must split into
// the same fields; so must the lines of a string list, joined as its text.

#include "FuzzSupport.h"

#include "StringList.h"

namespace {

constexpr char16_t delimiters[] = {u',', u';', u'\t', u'|', u' '};

void checkLines(const QString& text)
{
    TStringList lines;
    lines.setText(text);
    TStringList again;
    again.setText(lines.Text());
    fuzzCheck(again.items() == lines.items(), "lines read back from the list's text", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    if (size == 0)
        return 0;
    const QChar delimiter = delimiters[(data[0] >> 1) % std::size(delimiters)];
    const bool strict = data[0] & 1;
    const QString text = fuzzText(data + 1, size - 1);

    const QStringList fields = splitDelimited(text, delimiter, u'"', strict);
    const QString joined = joinDelimited(fields, delimiter, u'"');
    const QStringList again = splitDelimited(joined, delimiter, u'"', strict);
    // One empty field joins to the empty text, which holds no field at all; and where blanks
    // are skipped, a blank delimiter around an empty field is skipped with them.
    const bool blankDelimiter = !strict && delimiter.unicode() <= u' ';
    if (fields != QStringList{QString()} && !(blankDelimiter && fields.contains(QString())))
        fuzzCheck(again == fields, "a split joined again splits into the same fields",
                  text + QStringLiteral(" -> ") + joined);

    TStringList list;
    list.Delimiter = delimiter;
    list.StrictDelimiter = strict;
    list.setDelimitedText(text);
    fuzzCheck(list.items() == fields, "the list splits as splitDelimited does", text);
    checkLines(text);
    return 0;
}

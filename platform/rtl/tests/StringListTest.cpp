/*
 * Tests TStringList's comma-delimited splitting and joining, its index checks and its line-break
 * text. A table of SplitCase rows drives the non-strict split. In that split, blanks around commas
 * are dropped, a blank inside an unquoted field starts a new field, and a doubled quote inside a
 * quoted field stands for one quote. Separate tests cover strict splitting and joining back, the
 * list index error message, and Text's CRLF joining.
 */
#include "Exceptions.h"
#include "QtPrinters.h"
#include "StringList.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    QString text;
    QStringList fields;
};

// Lets gtest name each parameter row by its case name in test output instead of dumping its
// fields.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class DelimitedText : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DelimitedText, SplitsLikeTheNonStrictRule)
{
    const SplitCase& c = GetParam();
    TStringList list;
    // A leftover item shows that setDelimitedText replaces the list's contents rather than
    // appending to them.
    list.Add("stale");
    list.setDelimitedText(c.text);
    EXPECT_EQ(list.items(), c.fields);
}

// Trailing commas are subtle: "a,b," ends in an empty third field, but "a,b, " gives only two
// fields. Blanks alone, like the empty text, give no fields at all.
INSTANTIATE_TEST_SUITE_P(Rows, DelimitedText, ::testing::Values(
    SplitCase{"Plain", "Anna,0821234567,2009/03/23,2019/05/01,BFF",
              {"Anna", "0821234567", "2009/03/23", "2019/05/01", "BFF"}},
    SplitCase{"BlanksAroundCommasSkipped", "  \ta ,  b\t,c  ", {"a", "b", "c"}},
    SplitCase{"BlankSplitsUnquotedField", "Anna Smith,082", {"Anna", "Smith", "082"}},
    SplitCase{"QuotedHoldsBlanksCommasAndQuotes", "\"Smith, \"\"Anna\"\" B\",x",
              {"Smith, \"Anna\" B", "x"}},
    SplitCase{"TwoCommasGiveEmptyField", "a,,b", {"a", "", "b"}},
    SplitCase{"CommaAtTheVeryEnd", "a,b,", {"a", "b", ""}},
    SplitCase{"CommaThenBlanksAtTheEnd", "a,b, ", {"a", "b"}},
    SplitCase{"LeadingComma", ",a", {"", "a"}},
    SplitCase{"LoneComma", ",", {"", ""}},
    SplitCase{"Empty", "", {}},
    SplitCase{"BlanksOnly", "   ", {}},
    SplitCase{"TextAfterClosingQuote", "\"ab\"cd,e", {"ab", "cd", "e"}},
    SplitCase{"UnclosedQuoteRunsToTheEnd", "\"ab,c", {"ab,c"}},
    SplitCase{"QuoteInsideUnquotedFieldIsKept", "ab\"c,d", {"ab\"c", "d"}},
    SplitCase{"EmptyQuotedField", "\"\",a", {"", "a"}}));

TEST(DelimitedText, StrictSplitsOnlyAtTheDelimiterAndJoinsBack)
{
    TStringList list;
    list.StrictDelimiter = true;
    list.setDelimitedText(" a b ,c");
    EXPECT_EQ(list.items(), QStringList({" a b ", "c"}));
    // With strict mode off again, joining quotes a field that holds blanks, so " a b " comes back
    // as "\" a b \"".
    list.StrictDelimiter = false;
    EXPECT_EQ(list.DelimitedText(), "\" a b \",c");
    // An empty field is written as nothing between two commas. Embedded quotes are doubled and the
    // whole field is quoted.
    EXPECT_EQ(joinDelimited({"x", "say \"hi\"", "", "a,b"}), "x,\"say \"\"hi\"\"\",,\"a,b\"");
    EXPECT_EQ(splitDelimited(joinDelimited({"x", "say \"hi\"", "a,b"})),
              QStringList({"x", "say \"hi\"", "a,b"}));
}

TEST(StringList, BadPositionsRaiseTheListIndexError)
{
    TStringList list;
    // Returns the EStringListError message, or "no failure" when the action does not throw, so a
    // missing error shows up as a readable mismatch.
    const auto message = [&](auto&& action) {
        try {
            action();
        } catch (const EStringListError& e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    // On an empty list even Exchange(0, 0) fails, and it reports index 0.
    EXPECT_EQ(message([&] { list.Exchange(0, 0); }), "List index out of bounds (0)");
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(message([&] { list.Strings(2); }), "List index out of bounds (2)");
    EXPECT_EQ(message([&] { list.Delete(-1); }), "List index out of bounds (-1)");
    // Insert at 3 on a two-item list fails, while Insert at 2, one past the last item, appends
    // (see 79).
    EXPECT_EQ(message([&] { list.Insert(3, "x"); }), "List index out of bounds (3)");
    list.Exchange(0, 1);
    list.Insert(2, "c");
    EXPECT_EQ(list.items(), QStringList({"b", "a", "c"}));
}

TEST(StringList, TextJoinsWithCrLfAndSplitsAnyLineBreak)
{
    TStringList list;
    // CRLF, LF and a lone CR each end a line, and a final CRLF adds no empty last item.
    list.setText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(list.items(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    // Two breaks in a row keep an empty item between them.
    list.setText("a\n\nb");
    EXPECT_EQ(list.items(), QStringList({"a", "", "b"}));
}

} // namespace

/*
 * TLines is a view over the document of either a plain-text or a rich-text editor, only one of
 * whose pointers is set. Lines are text blocks, counted without an empty last block, read back
 * with CR LF breaks and saved through saveTextLines. TRichEdit keeps its tab stops on every
 * paragraph by reapplying them to the range of each change to its document.
 */
#include "LineList.h"

#include "StringList.h"
#include "TextFile.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

TLines::TLines(QPlainTextEdit* memo) : m_memo(memo) {}

TLines::TLines(QTextEdit* richEdit) : m_richEdit(richEdit) {}

QTextDocument* TLines::document() const
{
    // The rich-text pointer is used whenever no memo was given.
    return m_memo ? m_memo->document() : m_richEdit->document();
}

QString TLines::normalised(const QString& text)
{
    QString result = text;
    // CR LF is replaced before a lone CR, so each CR LF becomes one break, not two: "a\r\nb\rc"
    // becomes "a\nb\nc".
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

void TLines::Add(const QString& text)
{
    QTextDocument* doc = document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // The last paragraph is empty when the text is empty or ends with a line break; otherwise
    // the new line starts after a break of its own.
    const bool atLineStart = doc->lastBlock().text().isEmpty();
    // Example: a document holding "x" gets "\ny\n" from Add("y"), giving blocks "x", "y" and an
    // empty last one, so Count is 2. Add("a\r\n") inserts "a\n\n", adding "a" and an empty line.
    cursor.insertText((atLineStart ? QString() : QStringLiteral("\n")) + normalised(text)
                      + u'\n');
}

void TLines::Clear()
{
    document()->clear();
}

int TLines::Count() const
{
    const QTextDocument* doc = document();
    const int blocks = doc->blockCount();
    // An empty document still holds one empty block, so it counts 0 lines.
    return doc->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

QString TLines::Strings(int index) const
{
    if (index < 0 || index >= Count())
        raiseListIndexError(index);
    return document()->findBlockByNumber(index).text();
}

QString TLines::Text() const
{
    QString result;
    for (const QString& line : lines())
        result += line + QStringLiteral("\r\n");
    return result;
}

void TLines::setText(const QString& text)
{
    if (m_memo)
        m_memo->setPlainText(normalised(text));
    else
        m_richEdit->setPlainText(normalised(text));
}

QStringList TLines::lines() const
{
    QStringList result;
    const int count = Count();
    QTextBlock block = document()->firstBlock();
    // Walks the blocks in order instead of looking each one up by number.
    for (int i = 0; i < count; ++i, block = block.next())
        result << block.text();
    return result;
}

void TLines::SaveToFile(const QString& fileName) const
{
    saveTextLines(fileName, lines());
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Only the range of added characters is reformatted; removed characters need nothing.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) {
                if (!m_tabStops.isEmpty())
                    applyTabStops(position, position + added);
            });
}

void TRichEdit::setTabStops(const QList<double>& points)
{
    m_tabStops = points;
    applyTabStops(0, document()->characterCount());
}

// Qt lays out a paragraph with the tab positions of its own block format, so every
// paragraph that is added or changed gets the stops.
void TRichEdit::applyTabStops(int from, int to)
{
    // Setting a block format changes the document and would re-enter through the contentsChange
    // handler; the flag stops that recursion.
    if (m_applying)
        return;
    m_applying = true;
    QList<QTextOption::Tab> tabs;
    for (double p : m_tabStops)
        tabs.append(QTextOption::Tab(pointsToPixels(p), QTextOption::LeftTab));
    QTextDocument* doc = document();
    // The block holding position to is included.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // Blocks that already hold these stops are left alone, so no needless format change is
        // made.
        if (block.blockFormat().tabPositions() == tabs)
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setTabPositions(tabs);
        QTextCursor(block).setBlockFormat(format);
    }
    m_applying = false;
}

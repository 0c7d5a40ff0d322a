/*
 * Sets up a QScintilla editor for statements and converts between its byte positions and the
 * character offsets the window uses. Scintilla counts UTF-8 bytes, so every offset that crosses
 * that boundary goes through bytePosition() or characterOffset(). Completion draws on a custom
 * source fed by setCompletionWords(). The editor starts it itself, after two word characters or on
 * Ctrl+Space, and only when the caret is on a screen. A fault is marked with an indicator plus a
 * margin marker, and any text change clears both. The run, stop and history keys become signals,
 * claimed during ShortcutOverride so that no shortcut takes them first.
 */
#include "SqlEditor.h"

#include <Qsci/qsciabstractapis.h>
#include <Qsci/qscilexersql.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>

namespace {

// The words offered for the word being typed: those that begin with it, without regard to
// case and to a name's opening bracket. Found at once, without QsciAPIs' preparing thread,
// as the list changes whenever a database opens or its tables change.
class CompletionSource : public QsciAbstractAPIs {
public:
    using QsciAbstractAPIs::QsciAbstractAPIs;
    QStringList words;

    void updateAutoCompletionList(const QStringList& context, QStringList& list) override
    {
        // The last context entry is the word being typed; with no context, typed is empty and
        // every word matches.
        const QString typed = context.isEmpty() ? QString() : context.last();
        for (const QString& word : std::as_const(words)) {
            // A leading bracket is skipped, so typing ord offers [Order Date].
            const QString bare = word.startsWith(u'[') ? word.mid(1) : word;
            if (bare.startsWith(typed, Qt::CaseInsensitive))
                list.append(word);
        }
    }
    QStringList callTips(const QStringList&, int, QsciScintilla::CallTipsStyle, QList<int>&) override
    {
        return {};
    }
};

constexpr int faultIndicator = 8;
constexpr int faultMarker = 1;

bool isRunKey(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier)
        return true;
    // Ctrl+Return and keypad Ctrl+Enter both count, because the keypad flag is masked out;
    // Ctrl+Shift+Return does not.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool isHistoryKey(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::ControlModifier;
}

} // namespace

SqlEditor::SqlEditor(QWidget* parent) : QsciScintilla(parent)
{
    setUtf8(true);
    m_lexer = new QsciLexerSQL(this);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_lexer->setDefaultFont(mono);
    m_lexer->setFont(mono);
    setLexer(m_lexer);
    // The source is parented to the lexer, which is where QScintilla looks for completion words.
    m_source = new CompletionSource(m_lexer);

    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("0000"));
    setMarginType(1, SymbolMargin);
    setMarginWidth(1, 14);
    markerDefine(RightTriangle, faultMarker);
    setMarkerBackgroundColor(QColor(0xc0, 0x20, 0x20), faultMarker);
    indicatorDefine(SquiggleIndicator, faultIndicator);
    setIndicatorForegroundColor(QColor(0xd0, 0x00, 0x00), faultIndicator);

    // The horizontal scroll bar only for lines that need it.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setBraceMatching(SloppyBraceMatch);
    setAutoIndent(true);
    setTabWidth(4);
    setIndentationsUseTabs(false);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xf4, 0xf7, 0xfb));
    // Completion is started here, not by the widget itself: QScintilla places its list on the
    // screen under the caret and fails when no screen is there (a window partly off the
    // screen), so the list is only offered where a screen is.
    setAutoCompletionSource(AcsNone);
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &SqlEditor::offerCompletion);
    setAutoCompletionCaseSensitivity(false);
    setAutoCompletionReplaceWord(true);
    setAutoCompletionUseSingle(AcusNever);
    setCallTipsStyle(CallTipsNone);
    connect(this, &QsciScintilla::textChanged, this, &SqlEditor::clearFault);
    // Starts with the keywords alone, until a database supplies functions and names.
    setCompletionWords({}, {});
}

QStringList SqlEditor::keywords()
{
    return QStringLiteral(
        "SELECT DISTINCT TOP PERCENT FROM WHERE AND OR NOT XOR EQV IMP LIKE BETWEEN IN IS NULL "
        "ORDER BY ASC DESC GROUP HAVING AS INNER LEFT RIGHT JOIN ON UNION ALL INSERT INTO VALUES "
        "UPDATE SET DELETE CREATE TABLE ALTER ADD COLUMN DROP INDEX UNIQUE PRIMARY KEY CONSTRAINT "
        "TEXT MEMO BYTE SHORT INTEGER LONG SINGLE DOUBLE CURRENCY DATETIME YESNO BIT COUNTER "
        "AUTOINCREMENT MOD True False Yes No On Off").split(u' ');
}

void SqlEditor::setCompletionWords(const QStringList& functions, const QStringList& names)
{
    // Keywords come first, then functions, then names; removeDuplicates() keeps the first of each
    // repeat.
    m_words = keywords() + functions + names;
    m_words.removeDuplicates();
    static_cast<CompletionSource*>(m_source)->words = m_words;
}

long SqlEditor::bytePosition(int offset) const
{
    // Encodes the prefix to count its bytes: offset 3 in "é=1" is byte 4, because é takes two
    // bytes.
    return long(text().left(offset).toUtf8().size());
}

namespace {

int characterOffset(const QString& text, long bytePosition)
{
    // The reverse conversion, counted in the QString units that text() uses: byte 2 of "éx" is
    // offset 1.
    return int(QString::fromUtf8(text.toUtf8().left(bytePosition)).size());
}

} // namespace

int SqlEditor::cursorOffset() const
{
    return characterOffset(text(), SendScintilla(SCI_GETCURRENTPOS));
}

int SqlEditor::selectionStartOffset() const
{
    return characterOffset(text(), SendScintilla(SCI_GETSELECTIONSTART));
}

void SqlEditor::selectRange(int offset, int length)
{
    const long from = bytePosition(offset);
    const long to = bytePosition(offset + length);
    SendScintilla(SCI_SETSEL, from, to);
}

void SqlEditor::markFault(int offset, int length)
{
    clearFault();
    const long from = bytePosition(offset);
    // The length is at least 1, so a zero-length fault still underlines one character.
    const long to = bytePosition(offset + qMax(length, 1));
    SendScintilla(SCI_SETINDICATORCURRENT, faultIndicator);
    SendScintilla(SCI_INDICATORFILLRANGE, from, to - from);
    // The margin marker goes on the line where the fault starts.
    markerAdd(int(SendScintilla(SCI_LINEFROMPOSITION, from)), faultMarker);
    // Selecting the span also brings the fault into view.
    SendScintilla(SCI_SETSEL, from, to);
    m_faultMarked = true;
}

void SqlEditor::clearFault()
{
    // The flag spares a clear of the whole document on every keystroke when nothing is marked.
    if (!m_faultMarked)
        return;
    m_faultMarked = false;
    SendScintilla(SCI_SETINDICATORCURRENT, faultIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, SendScintilla(SCI_GETLENGTH));
    markerDeleteAll(faultMarker);
}

bool SqlEditor::event(QEvent* event)
{
    // The run and history keys are the window's, before the editor's own bindings.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key to keyPressEvent as an ordinary key
        // press instead of firing a shortcut.
        if (isRunKey(key) || isHistoryKey(key) || key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QsciScintilla::event(event);
}

bool SqlEditor::caretOnScreen() const
{
    const long position = SendScintilla(SCI_GETCURRENTPOS);
    const QPoint caret(int(SendScintilla(SCI_POINTXFROMPOSITION, 0, position)),
                       int(SendScintilla(SCI_POINTYFROMPOSITION, 0, position)));
    // screenAt() returns null when the caret's point lies on no screen, which is the case where
    // the completion list is not shown.
    return QGuiApplication::screenAt(viewport()->mapToGlobal(caret)) != nullptr;
}

void SqlEditor::complete()
{
    if (caretOnScreen())
        autoCompleteFromAll();
}

void SqlEditor::offerCompletion(int character)
{
    // Only letters, digits and underscore start completion, and never while a list is already
    // open.
    if (!(QChar(character).isLetterOrNumber() || character == '_') || isListActive())
        return;
    const long position = SendScintilla(SCI_GETCURRENTPOS);
    const long start = SendScintilla(SCI_WORDSTARTPOSITION, position, 1L);
    // For example, after typing se, the word spans two characters and the list is offered.
    if (position - start >= 2)
        complete();
}

void SqlEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
        complete();
        return;
    }
    if (isRunKey(event)) {
        // An open completion list is closed first, so it does not stay up over the statement being
        // run.
        cancelList();
        emit runRequested();
        return;
    }
    // Escape closes an open completion list, else it stops the running statement.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !isListActive()) {
        emit stopRequested();
        return;
    }
    if (isHistoryKey(event)) {
        if (event->key() == Qt::Key_Up)
            emit historyBack();
        else
            emit historyForward();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

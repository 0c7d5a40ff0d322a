#pragma once

#include <Qsci/qsciscintilla.h>

class QsciAbstractAPIs;
class QsciLexerSQL;

// The statement editor: QScintilla with its SQL lexer, line numbers, brace matching, and
// completion of the dialect's keywords and functions and the open database's names. It
// marks the place of a fault, and hands the run and history keys to the window.
class SqlEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit SqlEditor(QWidget* parent = nullptr);

    // The words completion offers: keywords and functions of the dialect, the database's
    // table and column names (bracketed where a name needs it).
    void setCompletionWords(const QStringList& functions, const QStringList& names);
    const QStringList& completionWords() const { return m_words; }

    // The text's offsets are characters of text(), as the window counts them.
    int cursorOffset() const;
    int selectionStartOffset() const;
    void selectRange(int offset, int length);
    void markFault(int offset, int length);
    void clearFault();
    bool hasFaultMark() const { return m_faultMarked; }

    static QStringList keywords();

signals:
    void runRequested();
    void stopRequested();
    void historyBack();
    void historyForward();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool caretOnScreen() const;
    void complete();
    void offerCompletion(int character);
    long bytePosition(int offset) const;

    QsciLexerSQL* m_lexer;
    QsciAbstractAPIs* m_source;
    QStringList m_words;
    bool m_faultMarked = false;
};

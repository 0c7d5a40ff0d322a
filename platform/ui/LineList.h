#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextEdit>

class QTextDocument;

// The lines of a memo or rich-text box. A line is one paragraph of the document; a line
// break at the very end of the text does not start another line, so a text of "a" CR LF
// holds one line. Adding text that holds line breaks (CR LF, LF or a lone CR) adds one line
// per piece, so a text that ends with a line break adds an empty line after it.
class TLines {
public:
    explicit TLines(QPlainTextEdit* memo);
    explicit TLines(QTextEdit* richEdit);

    void Add(const QString& text);
    void Clear();
    int Count() const;
    // The line at a position from 0; a position outside the lines raises EStringListError.
    QString Strings(int index) const;
    QStringList lines() const;
    // Every line followed by CR LF.
    QString Text() const;
    // Replaces the whole text; its line breaks may be CR LF, LF or CR.
    void setText(const QString& text);
    // Writes every line followed by CR LF in the 8-bit code page (Windows-1252), creating
    // or overwriting the file. Raises EFCreateError when the file cannot be created and
    // EInOutError when it cannot be written completely.
    void SaveToFile(const QString& fileName) const;

private:
    QTextDocument* document() const;
    // Plain text with every line break as LF.
    static QString normalised(const QString& text);

    QPlainTextEdit* m_memo = nullptr;
    QTextEdit* m_richEdit = nullptr;
};

// A multi-line edit box with its lines.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    TLines Lines{this};
};

// A rich-text box with its lines and paragraph tab stops.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);
    TLines Lines{this};

    // Tab stops of every paragraph, as distances in points from the left edge of the text.
    // Text added later takes the same stops.
    void setTabStops(const QList<double>& points);
    QList<double> tabStops() const { return m_tabStops; }

private:
    void applyTabStops(int from, int to);

    QList<double> m_tabStops;
    bool m_applying = false;
};

// Qt measures tab positions in device-independent pixels of 1/96 inch; a point is 1/72.
constexpr double pointsToPixels(double points) { return points * 96.0 / 72.0; }

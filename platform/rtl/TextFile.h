#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class SafeFileWriter;

// Text files in the 8-bit code page the programs read and write: Windows-1252, no byte-order
// mark. A character the code page cannot hold is written as "?".
QByteArray encodeCodePage(const QString& text);
QString decodeCodePage(const QByteArray& bytes);

// Reads a text file line by line. A line ends at CR LF or LF; a file that ends with a line
// break has no empty line after it. Reading past the end gives empty text.
class TextFileReader {
public:
    // Opens the file; raises EInOutError naming the file and the reason when it cannot.
    explicit TextFileReader(const QString& fileName);

    QString readLine();
    bool atEnd() const { return m_position >= m_bytes.size(); }
    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

// Writes a text file, created anew or overwritten (or appended to). Every line written ends
// with CR LF. A file written anew goes beside the old one and takes its place at close(),
// synced (see SafeFileWriter): a failure before that (a full disk), or a writer dropped
// without close(), leaves the old file as it was. A file that cannot be opened, written or
// closed raises EInOutError naming the file and the reason.
class TextFileWriter {
public:
    enum class Mode { Rewrite, Append };
    explicit TextFileWriter(const QString& fileName, Mode mode = Mode::Rewrite);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    void write(const QString& text);
    void writeLine(const QString& line);
    void close();

private:
    QString m_fileName;
    QFile m_file;
    std::unique_ptr<SafeFileWriter> m_replacement;
};

// The lines of a text file, as TextFileReader reads them. Raises EFOpenError
// "Cannot open file "NAME". REASON" when the file cannot be opened.
QStringList loadTextLines(const QString& fileName);
// Writes every line followed by CR LF, creating or replacing the file safely (see
// SafeFileWriter): a failed save leaves the old file as it was. Raises EFCreateError
// "Cannot create file "NAME". REASON" when the file cannot be created and EInOutError
// "Cannot write to file "NAME": REASON" when it cannot be written completely.
void saveTextLines(const QString& fileName, const QStringList& lines);

/*
 * Converts between QString and Windows-1252 bytes, reads whole text files within maxTextFileBytes
 * through readInputFile and cuts them into lines, and writes text files. TextFileReader and
 * loadTextLines share readAllBytes and nextLine. TextFileWriter in Rewrite mode holds a
 * SafeFileWriter from construction until close() commits it, while in Append mode it writes
 * straight to its QFile. Failures raise EInOutError, EFOpenError or EFCreateError with the file
 * name and the reason.
 */
#include "TextFile.h"

#include "Exceptions.h"
#include "InputFile.h"
#include "SafeFile.h"

#include <QFileInfo>

namespace {

// Characters of the bytes 0x80 to 0x9F in Windows-1252; the five bytes the code page leaves
// free map to the control characters of the same number, as Windows maps them.
constexpr char16_t high1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeChar(char16_t u)
{
    // ASCII and 0xA0 to 0xFF keep their number; a character found at index i of the table becomes
    // byte 0x80 + i, and anything else becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i) {
        if (high1252[i] == u)
            return char(0x80 + i);
    }
    return '?';
}

QString reason(const QFileDevice& file)
{
    return file.errorString();
}

// The whole content of a file; false with the reason when it cannot be opened or read. A
// text file is read by the rule for every file a program reads (InputFile.h), and one past
// the bound is refused before a byte of it is read.
bool readAllBytes(const QString& fileName, QByteArray& bytes, QString& why, bool& opened)
{
    // A folder is refused before any read, with opened false, so callers report it as a file that
    // cannot be opened.
    if (QFileInfo(fileName).isDir()) {
        opened = false;
        why = QStringLiteral("It is a folder");
        return false;
    }
    InputFile file = readInputFile(fileName, maxTextFileBytes);
    // opened stays true when the file was opened but reading it failed, which picks the read
    // message over the open one.
    opened = file.outcome != InputFile::Outcome::NotOpened;
    why = file.why;
    if (file.tooLarge)
        why = QStringLiteral("The file is larger than %1 MB, more than a text file holds").arg(maxTextFileBytes >> 20);
    if (file.outcome != InputFile::Outcome::Read)
        return false;
    bytes = std::move(file.bytes);
    return true;
}

} // namespace

QByteArray encodeCodePage(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane is one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // A lone surrogate also becomes '?'.
        bytes += encodeChar(c.isSurrogate() ? u'?' : c.unicode());
    }
    return bytes;
}

QString decodeCodePage(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // One character per byte: only 0x80 to 0x9F go through the table, every other byte keeps
        // its number.
        text += QChar(u >= 0x80 && u < 0xA0 ? high1252[u - 0x80] : char16_t(u));
    }
    return text;
}

namespace {

// The line that starts at position, up to LF or CR LF; position moves past the line break.
QString nextLine(const QByteArray& bytes, qsizetype& position)
{
    // Only LF ends a line; a CR not followed by LF stays in the text. "ab\r\ncd" from 0 gives "ab"
    // and moves position to 4.
    qsizetype end = bytes.indexOf('\n', position);
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    // A last line without a break runs to the end; after a final LF position equals the size, so
    // callers add no empty line.
    if (end < 0)
        end = bytes.size();
    else if (end > position && bytes[end - 1] == '\r')
        --end;
    const QString line = decodeCodePage(bytes.mid(position, end - position));
    position = next;
    return line;
}

} // namespace

TextFileReader::TextFileReader(const QString& fileName) : m_fileName(fileName)
{
    QString why;
    bool opened = false;
    // The whole file is read here, so readLine never touches the disk.
    if (!readAllBytes(fileName, m_bytes, why, opened)) {
        const QString what = opened ? QStringLiteral("Cannot read file \"%1\": %2")
                                    : QStringLiteral("Cannot open file \"%1\" for reading: %2");
        throw EInOutError(what.arg(fileName, why));
    }
}

QString TextFileReader::readLine()
{
    return atEnd() ? QString() : nextLine(m_bytes, m_position);
}

TextFileWriter::TextFileWriter(const QString& fileName, Mode mode)
    : m_fileName(fileName), m_file(fileName)
{
    QString why;
    if (mode == Mode::Rewrite) {
        // The temporary file is created now; the target is not touched until close().
        m_replacement = std::make_unique<SafeFileWriter>(fileName);
        if (m_replacement->open())
            return;
        why = m_replacement->errorString();
        // The reason is taken before reset, which destroys the writer that holds it.
        m_replacement.reset();
    } else {
        // Unbuffered, so that a failed write fails the call that made it.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::Append))
            return;
        why = reason(m_file);
    }
    throw EInOutError(QStringLiteral("Cannot open file \"%1\" for writing: %2").arg(fileName, why));
}

TextFileWriter::~TextFileWriter()
{
    // Only the append file is closed here; an uncommitted m_replacement is destroyed with the
    // object, removing its temporary file and leaving the old file.
    m_file.close();
}

void TextFileWriter::write(const QString& text)
{
    // After close() or a failed write neither is open.
    if (!m_replacement && !m_file.isOpen())
        throw EInOutError(QStringLiteral("File \"%1\" is not open").arg(m_fileName));
    const QByteArray bytes = encodeCodePage(text);
    if (m_replacement) {
        if (!m_replacement->write(bytes)) {
            const QString why = m_replacement->errorString();
            // Dropping the writer removes its temporary file, so the old file stays and later
            // calls raise "not open".
            m_replacement.reset();
            throw EInOutError(QStringLiteral("Cannot write to file \"%1\": %2").arg(m_fileName, why));
        }
        return;
    }
    if (m_file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write to file \"%1\": %2")
                              .arg(m_fileName, reason(m_file)));
}

void TextFileWriter::writeLine(const QString& line)
{
    write(line + QStringLiteral("\r\n"));
}

void TextFileWriter::close()
{
    if (m_replacement) {
        // Moved out first, so a close() after this one, or after a failed commit, finds nothing to
        // commit and returns quietly.
        const std::unique_ptr<SafeFileWriter> file = std::move(m_replacement);
        if (!file->commit())
            throw EInOutError(QStringLiteral("Cannot write to file \"%1\": %2").arg(m_fileName, file->errorString()));
        return;
    }
    if (!m_file.isOpen())
        return;
    const bool flushed = m_file.flush();
    // The reason is read before close(), so the message is the flush's.
    const QString why = reason(m_file);
    m_file.close();
    if (!flushed)
        throw EInOutError(QStringLiteral("Cannot write to file \"%1\": %2").arg(m_fileName, why));
}

QStringList loadTextLines(const QString& fileName)
{
    QByteArray bytes;
    QString why;
    bool opened = false;
    if (!readAllBytes(fileName, bytes, why, opened)) {
        // An open failure names the absolute path; a read failure names the file as given.
        const QString path = QFileInfo(fileName).absoluteFilePath();
        if (!opened)
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, why));
        throw EInOutError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, why));
    }
    QStringList lines;
    qsizetype position = 0;
    while (position < bytes.size())
        lines << nextLine(bytes, position);
    return lines;
}

void saveTextLines(const QString& fileName, const QStringList& lines)
{
    // Everything is encoded before the temporary file is created; an empty list gives an empty
    // file.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeCodePage(line) + "\r\n";

    SafeFileWriter file(fileName);
    if (!file.open())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString()));
    // commit() runs only after the write succeeded; on either failure the writer's destructor
    // removes the temporary file.
    if (!file.write(bytes) || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write to file \"%1\": %2").arg(fileName, file.errorString()));
}

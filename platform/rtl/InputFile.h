#pragma once

#include <QByteArray>
#include <QString>

// The one rule for every file a program reads (text and CSV files, pictures, databases):
// only a regular file is read. A FIFO would block the window until a writer came, a device
// such as /dev/zero would be read without end, and a socket is no file at all; each is refused
// from what the file system says of it, before it is opened, as is a file past the reader's
// bound on size.

// Text files hold a few lines; a file past this bound is no text a program was meant to read.
inline constexpr qint64 maxTextFileBytes = 64 * 1024 * 1024;

// Why the file may not be read, checked without opening it: the system's reason when it
// does not exist, "Is a directory", "Not a regular file", or "File too large" past maxBytes
// (no bound when maxBytes is negative). Empty when it may be read.
QString inputFileRefusal(const QString& fileName, qint64 maxBytes = -1);

// Reads a whole file by that rule. The file is opened without waiting, in case the name was
// swapped for a FIFO since the check, and what is opened is checked again; a file that grows
// while it is read is held to the same bound.
struct InputFile {
    enum class Outcome { Read, NotOpened, NotRead };
    Outcome outcome = Outcome::NotOpened;
    // Why it was not opened or not read to the end.
    QString why;
    // Whether it was refused for being past the bound.
    bool tooLarge = false;
    QByteArray bytes;
};
InputFile readInputFile(const QString& fileName, qint64 maxBytes);

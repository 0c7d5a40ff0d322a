#include "MainForm.h"

#include "Binding.h"
#include "Controls.h"
#include "DialogHost.h"
#include "Exceptions.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <sys/stat.h>

TForm1* Form1 = nullptr;

TForm1::TForm1() : TForm(QStringLiteral("Form1"))
{
    setDesign(QStringLiteral("Copy file contents "), 288, 103, FormPosition::Default, QStringLiteral("Tahoma"), 11);

    Label1 = makeLabel(this, QStringLiteral("Label1"), 40, 16,
                       QStringLiteral("DEMO: reading from and writing to textfiles"));
    btnCopyFile = makeButton(this, QStringLiteral("btnCopyFile"), 88, 48, 97, 25, QStringLiteral("Copy file"));

    bindClick(btnCopyFile, this, &TForm1::btnCopyFileClick);
}

void TForm1::btnCopyFileClick(QObject*)
{
    // Both names are asked for, also when the first question was cancelled.
    const QString sSource = InputBox(QStringLiteral("File Copy"), QStringLiteral("Copy from - filename:"), QString());
    const QString sTarget = InputBox(QStringLiteral("File Copy"), QStringLiteral("Copy to - filename:"), QString());
    CopyTextFile(sSource, sTarget);
}

void TForm1::CopyTextFile(const QString& sSource, const QString& sTarget)
{
    // Only a regular file counts: a folder is not one, and a device or a pipe (/dev/zero, a
    // FIFO) would be read without end or block the window for good.
    const QFileInfo source(sSource);
    if (sSource.isEmpty() || !source.isFile()) {
        ShowMessage(sSource + QStringLiteral(" NOT FOUND"));
        return;
    }
    TextFileReader fSource(sSource);
    // A file is never copied over itself, whatever the path's spelling: the copy fails
    // before anything is written. Any other target is replaced only once the copy is whole.
    if (IsSameFile(sSource, sTarget))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\" for writing: it is the file being copied")
                              .arg(sTarget));
    TextFileWriter fTarget(sTarget);
    while (!fSource.atEnd())
        fTarget.writeLine(fSource.readLine());
    fTarget.close();
    ShowMessage(QStringLiteral("File copied"));
}

bool IsSameFile(const QString& sFirst, const QString& sSecond)
{
    struct stat first {};
    struct stat second {};
    if (sFirst.isEmpty() || sSecond.isEmpty()
        || ::stat(QFile::encodeName(sFirst).constData(), &first) != 0
        || ::stat(QFile::encodeName(sSecond).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

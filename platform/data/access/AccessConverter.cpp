/*
 * Recognises Access files by their header, converts them through the reader process, and turns a
 * conversion's report into lines for the user.
 */
#include "AccessConverter.h"

#include "ConversionProcess.h"

#include <QDir>
#include <QFile>

namespace accessdb {

bool isAccessFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than 20 bytes gives a shorter head and so never matches either header.
    const QByteArray head = file.read(20);
    static const QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    static const QByteArray ace("\x00\x01\x00\x00Standard ACE DB\x00", 20);
    return head == jet || head == ace;
}

ConversionReport convertAccessFile(const QString& source, const QString& target, ConversionProgress* progress)
{
    return convertWithReader(source, target, -1, progress);
}

QStringList describe(const ConversionReport& report)
{
    QStringList lines;
    lines << QStringLiteral("Converted '%1' from the Access format (%2):")
                 .arg(QDir::toNativeSeparators(report.source), report.format);
    // One line per table, e.g. "  Patients: 120 rows read, 120 written".
    for (const TableReport& table : report.tables)
        lines << QStringLiteral("  %1: %2 rows read, %3 written").arg(table.name).arg(table.rowsRead).arg(table.rowsWritten);
    for (const QString& note : report.notes)
        lines << QStringLiteral("  note: %1").arg(note);
    if (!report.keptAs.isEmpty())
        lines << QStringLiteral("  the original is kept as '%1'").arg(QDir::toNativeSeparators(report.keptAs));
    return lines;
}

} // namespace accessdb

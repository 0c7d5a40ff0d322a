// The marks-file reader. The input is the file "marks.csv". Reading must fill the table or
// fail with a conversion failure naming text from the file; a table that was read, written
// out again as a marks file, must read back the same.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "MarksFile.h"
#include "TextFile.h"

#include <cstring>

namespace {

const QString fileName = QStringLiteral("marks.csv");

QByteArray marksFileOf(const std::int32_t (&marks)[5][7])
{
    QByteArray bytes = "Student,Age,Fees,Mark1,Mark2,Mark3,Mark4\r\n";
    for (const auto& row : marks) {
        QByteArrayList fields;
        for (std::int32_t value : row)
            fields << QByteArray::number(value);
        bytes += fields.join(',') + "\r\n";
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    const QByteArray bytes = fuzzBytes(data, size);
    fuzzWriteFile(fileName, bytes);
    try {
        ReadMarksFile();
    } catch (const EConvertError& e) {
        // A long field is quoted as its beginning and "…".
        const QString field = e.message().section(u'\'', 1, -2);
        const QString text = decodeCodePage(bytes);
        fuzzCheck(text.contains(field) || (field.endsWith(QChar(0x2026)) && text.contains(field.chopped(1))),
                  "a failure names text from the file", e.message());
        return 0;
    }

    std::int32_t read[5][7];
    std::memcpy(read, arrMarks, sizeof read);
    fuzzWriteFile(fileName, marksFileOf(read));
    std::memset(arrMarks, 0, sizeof arrMarks);
    ReadMarksFile();
    fuzzCheck(std::memcmp(read, arrMarks, sizeof read) == 0, "the table reads back the same",
              decodeCodePage(bytes));
    return 0;
}

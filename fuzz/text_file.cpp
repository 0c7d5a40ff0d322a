// Text files in the 8-bit code page. The input is a file's bytes. Every byte must decode to a
// character that encodes back to it; the lines read, joined by LF, must be the file with its
// CR LF pairs made LF and one final line break dropped; and the lines saved and read again
// must be the same lines.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "TextFile.h"

namespace {

const QString fileName = QStringLiteral("input.txt");

QByteArray expectedJoin(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = decodeCodePage(bytes);
    fuzzCheck(text.size() == bytes.size() && encodeCodePage(text) == bytes,
              "every byte decodes to one character and back", text);

    fuzzWriteFile(fileName, bytes);
    const QStringList lines = loadTextLines(fileName);
    fuzzCheck(encodeCodePage(lines.join(u'\n')) == expectedJoin(bytes),
              "lines are the file split at LF and CR LF", text);

    TextFileReader reader(fileName);
    QStringList read;
    while (!reader.atEnd())
        read << reader.readLine();
    fuzzCheck(read == lines && reader.readLine().isEmpty(), "the reader reads the same lines",
              text);

    saveTextLines(fileName, lines);
    fuzzCheck(loadTextLines(fileName) == lines, "saved lines read back the same", text);
    return 0;
}

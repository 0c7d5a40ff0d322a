#include "MarksFile.h"

#include "SysUtils.h"
#include "TextFile.h"

std::int32_t arrMarks[5][7] = {};

void ReadMarksFile()
{
    TextFileReader tMarks(QStringLiteral("marks.csv"));
    tMarks.readLine();
    for (int iRow = 0; iRow < 5; ++iRow) {
        QString sLine = tMarks.readLine();
        for (int iCol = 0; iCol < 7; ++iCol) {
            const qsizetype iComma = sLine.indexOf(u',');
            if (iComma >= 0) {
                arrMarks[iRow][iCol] = StrToInt(sLine.left(iComma));
                sLine.remove(0, iComma + 1);
            } else {
                // The remaining text is not cut, so a short row repeats its last field.
                arrMarks[iRow][iCol] = StrToInt(sLine);
            }
        }
    }
}

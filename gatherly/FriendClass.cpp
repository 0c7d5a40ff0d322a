/*
 * Implements TFriend, a record whose five fields are fixed at construction except last seen, which
 * setLastseen replaces; age comes from the birth date and a day, and ToString renders every field
 * as a CR LF line through Format.
 */
#include "FriendClass.h"

#include "FloatMath.h"
#include "Format.h"

TFriend::TFriend() = default;

TFriend::TFriend(const QString& fullName, const QString& cellNumber, TDateTime birthDate,
                 TDateTime lastseen, const QString& category)
    : fullName(fullName),
      cellNumber(cellNumber),
      birthDate(birthDate),
      lastseen(lastseen),
      category(category)
{
}

std::int32_t TFriend::findAge() const
{
    // Uses Now(), so the result depends on the day of the call.
    return findAgeAt(Now());
}

// Leap days are not allowed for, so near a birthday the age can be a year off.
std::int32_t TFriend::findAgeAt(TDateTime now) const
{
    // Example: 364.6 days rounds to 365, and 365 / 365 gives 1; -364.5 rounds to the even -364,
    // which divides to 0.
    return std::int32_t(Round(now - birthDate) / 365);
}

QString TFriend::getFullName() const
{
    return fullName;
}

QString TFriend::getCellNumber() const
{
    return cellNumber;
}

TDateTime TFriend::getBirthdate() const
{
    return birthDate;
}

TDateTime TFriend::getLastseen() const
{
    return lastseen;
}

QString TFriend::getCategory() const
{
    return category;
}

void TFriend::setLastseen(TDateTime lastseen)
{
    this->lastseen = lastseen;
}

QString TFriend::ToString() const
{
    const QString crlf = QStringLiteral("\r\n");
    // Only the fourth line, lastseen, has no leading blank.
    return Format(QStringLiteral(" Name: %s%s cellNumber: %s%s birthDate: %s%slastseen: %s%s"
                                 " category: %s%s"),
                  {fullName, crlf, cellNumber, crlf, DateToStr(birthDate), crlf,
                   DateToStr(lastseen), crlf, category, crlf});
}

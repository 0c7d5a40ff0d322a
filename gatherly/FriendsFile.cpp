/*
 * Turns one friends-file line into a TFriend, taking fields 0 to 4 in order.
 */
#include "FriendsFile.h"

#include "StringList.h"

TFriend ReadFriendLine(const QString& sLine)
{
    TStringList fields;
    fields.setDelimitedText(sLine);
    const QString fullName = fields.Strings(0);
    const QString cellNumber = fields.Strings(1);
    // A failing date raises here, so no record is built.
    const TDateTime birthDate = StrToDate(fields.Strings(2));
    const TDateTime lastseen = StrToDate(fields.Strings(3));
    const QString category = fields.Strings(4);
    return TFriend(fullName, cellNumber, birthDate, lastseen, category);
}

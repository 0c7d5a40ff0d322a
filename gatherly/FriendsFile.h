#pragma once

#include "FriendClass.h"

#include <QString>

// One line of the friends file: full name, cell number, birth date, the date last seen and
// the category, comma-separated, the dates in the regional short date format. A line with
// fewer than five fields raises EStringListError; a date that does not convert raises
// EConvertError. Fields after the fifth are ignored.
TFriend ReadFriendLine(const QString& sLine);

#pragma once

#include "DateUtils.h"

#include <QString>

#include <cstdint>

// A friend: name, cell number, birth date, the date last seen and a category.
class TFriend {
public:
    TFriend();
    TFriend(const QString& fullName, const QString& cellNumber, TDateTime birthDate,
            TDateTime lastseen, const QString& category);

    // Whole 365-day periods since the birth date, by the clock.
    std::int32_t findAge() const;
    // The same on a given day: the days between are rounded, a half to the even neighbour,
    // then divided by 365 toward zero.
    std::int32_t findAgeAt(TDateTime now) const;

    QString getFullName() const;
    QString getCellNumber() const;
    TDateTime getBirthdate() const;
    TDateTime getLastseen() const;
    QString getCategory() const;
    void setLastseen(TDateTime lastseen);

    // The five fields on five lines, each ending with CR LF.
    QString ToString() const;

private:
    QString fullName;
    QString cellNumber;
    TDateTime birthDate = 0;
    TDateTime lastseen = 0;
    QString category;
};

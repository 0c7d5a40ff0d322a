// The friends-file line reader. The input is one line (a line break in it ends the line, as
// the file reader would). Reading must give a friend or fail with the list-index failure of
// a missing field or the conversion failure of a bad date; a friend that was read, written
// back as a line with the fields quoted where needed, must read back the same.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "FriendsFile.h"
#include "StringList.h"

namespace {

bool sameFriend(const TFriend& a, const TFriend& b)
{
    return a.getFullName() == b.getFullName() && a.getCellNumber() == b.getCellNumber()
           && a.getBirthdate() == b.getBirthdate() && a.getLastseen() == b.getLastseen()
           && a.getCategory() == b.getCategory();
}

QString lineOf(const TFriend& f)
{
    return joinDelimited({f.getFullName(), f.getCellNumber(), DateToStr(f.getBirthdate()),
                          DateToStr(f.getLastseen()), f.getCategory()});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    const QString line = fuzzText(data, size).section(u'\n', 0, 0);
    TFriend read;
    try {
        read = ReadFriendLine(line);
    } catch (const EStringListError&) {
        return 0;
    } catch (const EConvertError&) {
        return 0;
    }
    const QString written = lineOf(read);
    fuzzCheck(sameFriend(ReadFriendLine(written), read), "a friend reads back from its line",
              line + QStringLiteral(" -> ") + written);
    return 0;
}

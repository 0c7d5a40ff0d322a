/*
 * Drives the gatherly window through the LessonTest harness. Each test writes or copies a friends
 * file into the work folder, starts the program, and clicks buttons and sets controls as a user
 * would. It then compares friendList, the list box, the invitation memo, the message boxes
 * collected by host and the files written. Parameter tables cover loading cases, and further tests
 * cover hostile files, new friends, guest listing, the invitation and save failures.
 */
#include "MainForm.h"

#include "Choices.h"
#include "DateTimePicker.h"
#include "FriendClass.h"
#include "Image.h"
#include "LessonTest.h"
#include "LineList.h"
#include "ListBox.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

// %1 takes the long date; the rest follows the choices made by planParty.
const QString heading = QStringLiteral("Invitation list for Teen Party at The Den on %1 at 19:30");

class GatherlyTest : public LessonTest {
protected:
    // Starts the program with the sample friends file, or with the given file contents, or
    // (nullopt) with no friends file at all.
    void startWith(const std::optional<QByteArray>& friends)
    {
        if (friends)
            work->writeFile(QStringLiteral("Friends.CSV"), *friends);
        startProgram();
    }
    void startWithSample()
    {
        // copySample places the sample friends file in the work folder under the name the program
        // loads.
        work->copySample(QStringLiteral("Friends.CSV"));
        startProgram();
    }
    void startProgram()
    {
        // Each start creates Form1 anew, so FormCreate reloads friendList from the current file.
        start(QStringLiteral("/opt/lesson/Gatherly"), [](Shell& s) { s.CreateForm(Form1); });
    }

    static void choose(TComboBox* combo, const QString& item)
    {
        // IndexOf gives -1 for an absent item, which fails the assertion below; as an ASSERT in a
        // helper, it ends only this helper, not the test.
        combo->setItemIndex(combo->Items.IndexOf(item));
        ASSERT_GE(combo->ItemIndex(), 0) << item.toStdString();
    }

    static QStringList names()
    {
        QStringList result;
        for (const auto& f : friendList)
            result << f->getFullName();
        return result;
    }

    static QStringList guests()
    {
        QStringList result;
        for (int i = 0; i < Form1->lbxPotentialGuests->Items.Count(); ++i)
            result << Form1->lbxPotentialGuests->Items.Strings(i);
        return result;
    }

    QStringList listGuests(const QString& category)
    {
        // A null category skips the choice, keeping whatever the combo box holds, including none.
        if (!category.isNull())
            choose(Form1->cmbCategory, category);
        click(Form1->btnPotentialGuests);
        return guests();
    }

    static QStringList invitation() { return Form1->memInvitationList->Lines.lines(); }

    // Fills the invitation heading's choices as a user would.
    void planParty()
    {
        choose(Form1->cmbActivity, QStringLiteral("Teen Party"));
        choose(Form1->cmbVenue, QStringLiteral("The Den"));
        Form1->edtTime->setText(QStringLiteral("19:30"));
    }
};

// Checks the layout against the design numbers, the initial texts and which buttons start enabled.
TEST_F(GatherlyTest, DesignAsLaidOut)
{
    startWithSample();
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(Form1->size(), QSize(718, 441));
    EXPECT_EQ(Form1->Label12->geometry(), QRect(0, 0, 718, 35));
    // Panel1 at (16, 49) plus the edit at (20, 114) gives (36, 163) in window coordinates.
    EXPECT_EQ(Form1->edtBirthDate->mapTo(Form1, QPoint(0, 0)), QPoint(36, 163));
    EXPECT_EQ(Form1->edtBirthDate->text(), QStringLiteral("2009/03/23"));
    EXPECT_EQ(Form1->btnNewFriend->geometry(), QRect(18, 249, 122, 95));
    EXPECT_FALSE(Form1->btnNewFriend->glyph().isNull());
    EXPECT_FALSE(Form1->Image1->picture().isNull());
    EXPECT_EQ(Form1->Label13->text(), QStringLiteral("Select potential  Guests"));
    EXPECT_EQ(Form1->cmbActivity->Text(), QStringLiteral("Acvtivity"));
    // Five items, counting the empty venue.
    EXPECT_EQ(Form1->cmbVenue->Items.Count(), 5);
    for (TComboBox* combo : {Form1->ComboBox1, Form1->cmbCategory, Form1->cmbActivity, Form1->cmbVenue})
        EXPECT_EQ(combo->ItemIndex(), -1) << combo->objectName().toStdString();
    EXPECT_EQ(Form1->DateTimePicker1->DateTime(), EncodeDate(2019, 5, 23) + EncodeTime(16, 55, 0, 0));
    EXPECT_EQ(Form1->lbxPotentialGuests->geometry(), QRect(384, 68, 118, 309));
    EXPECT_EQ(Form1->lbxPotentialGuests->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(Form1->memInvitationList->geometry(), QRect(517, 66, 185, 311));
    EXPECT_EQ(Form1->btnSaveList->geometry(), QRect(517, 394, 185, 25));
    EXPECT_TRUE(Form1->btnPotentialGuests->isEnabled());
    EXPECT_FALSE(Form1->btnSaveGuestList->isEnabled());
    EXPECT_FALSE(Form1->btnSaveList->isEnabled());

    // The title keeps to the top edge when the window is widened.
    Form1->resize(900, 441);
    // resizeEvent stretches the title to the new width while keeping its height of 35.
    EXPECT_EQ(Form1->Label12->geometry(), QRect(0, 0, 900, 35));
}

TEST_F(GatherlyTest, SampleFileLoadsEveryFriend)
{
    startWithSample();
    // The sample file holds 12 friends; indices 1 and 7 check a full record and a name with a
    // non-ASCII letter.
    ASSERT_EQ(friendList.size(), 12u);
    EXPECT_EQ(friendList[1]->getFullName(), QStringLiteral("Thandi Mokoena"));
    EXPECT_EQ(friendList[1]->getCellNumber(), QStringLiteral("0825550199"));
    EXPECT_EQ(friendList[1]->getBirthdate(), EncodeDate(2008, 11, 2));
    EXPECT_EQ(friendList[1]->getLastseen(), EncodeDate(2019, 5, 1));
    EXPECT_EQ(friendList[1]->getCategory(), QStringLiteral("BFF"));
    EXPECT_EQ(friendList[7]->getFullName(), QStringLiteral("Zoë Botha"));
}

// One loading case: the file contents, the names expected in friendList and the single error box
// expected.
struct LoadCase {
    const char* name;
    QByteArray file;
    QStringList names;   // the friends loaded
    QString error;       // the error box's text, empty for none
};

class GatherlyLoadTest : public GatherlyTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(GatherlyLoadTest, LoadsUpToTheFirstBadLine)
{
    const LoadCase& c = GetParam();
    startWith(c.file);
    EXPECT_EQ(names(), c.names);
    const QStringList boxes = host.takeTexts();
    // At most one box is expected, since loading stops at the first failing line.
    EXPECT_EQ(boxes, c.error.isEmpty() ? QStringList() : QStringList{c.error});
    EXPECT_TRUE(Form1->isVisible());
}

// Examples: an empty line gives no fields, so reading field 0 fails; four fields fail at field 4;
// an unquoted Ann Lee splits at the blank, shifting 071 into the birth-date field.
INSTANTIATE_TEST_SUITE_P(Table, GatherlyLoadTest, ::testing::Values(
    LoadCase{"TrailingLineBreakNoEmptyFriend", "Ann,071,2009/03/23,2019/04/21,BFF\r\n", {"Ann"}, {}},
    LoadCase{"LfLinesAndNoFinalBreak", "Ann,071,2009/03/23,2019/04/21,BFF\nBen,072,2009/03/24,2019/04/22,friend",
             {"Ann", "Ben"}, {}},
    LoadCase{"QuotedNameWithBlank", "\"Ann Lee\",071,2009/03/23,2019/04/21,BFF\r\n", {"Ann Lee"}, {}},
    LoadCase{"BlanksAroundFieldsAndExtraFields", "  Ann , 071 ,2009/03/23,2019/04/21,BFF,extra\r\n",
             {"Ann"}, {}},
    LoadCase{"UnquotedBlankSplitsName",
             "Ann,071,2009/03/23,2019/04/21,BFF\r\nAnn Lee,071,2009/03/23,2019/04/21,BFF\r\n"
             "Ben,072,2009/03/24,2019/04/22,friend\r\n",
             {"Ann"}, "'071' is not a valid date."},
    LoadCase{"EmptyLineStops",
             "Ann,071,2009/03/23,2019/04/21,BFF\r\n\r\nBen,072,2009/03/24,2019/04/22,friend\r\n",
             {"Ann"}, "List index out of bounds (0)"},
    LoadCase{"FourFieldsStop", "Ann,071,2009/03/23,2019/04/21\r\n", {}, "List index out of bounds (4)"},
    LoadCase{"DayMonthOrderRejected", "Ann,071,23/03/2009,2019/04/21,BFF\r\n", {},
             "'23/03/2009' is not a valid date."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GatherlyTest, HostileFriendsFilesGiveAShortBoxAndTheWindowStillOpens)
{
    // A field of 10 MB, a FIFO, a device and a file past the 64 MB bound under the friends
    // file's name: each gives one short box while the window opens, with the friends before
    // the bad line loaded.
    const QByteArray huge(10 * 1024 * 1024, 'x');
    const QByteArray ann = "Ann,071,2009/03/23,2019/04/21,BFF\r\n";
    // Returns a setup step that writes the given content; content is captured by value, so each
    // case keeps its own bytes after write returns.
    const auto write = [&](const QByteArray& content) {
        return [&, content] { work->writeFile(QStringLiteral("Friends.CSV"), content); };
    };
    const QString notRegular = QStringLiteral("Cannot open file \"Friends.CSV\" for reading: Not a regular file.");
    const struct {
        const char* name;
        std::function<void()> make;
        QStringList names;
        QString message;
    } cases[] = {
        {"a date of 10 MB", write(ann + "Ben,072," + huge + ",2019/04/22,friend\r\n"), {"Ann"},
         QStringLiteral("'%1' is not a valid date.").arg(QString(60, u'x') + QChar(0x2026))},
        {"a quoted name of 10 MB", write(ann + "\"" + huge + "\",072,bad,2019/04/22,friend\r\n"), {"Ann"},
         QStringLiteral("'bad' is not a valid date.")},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("Friends.CSV", 0600), 0); }, {}, notRegular},
        {"a device", [] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("Friends.CSV"))); }, {},
         notRegular},
        {"past the bound", [] {
             QFile file(QStringLiteral("Friends.CSV"));
             // Resizing to 64 MB plus one byte puts the file one byte past the bound.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(64 * 1024 * 1024 + 1));
         },
         {},
         QStringLiteral("Cannot open file \"Friends.CSV\" for reading: The file is larger than 64 MB, more than a "
                        "text file holds.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file first, since mkfifo and link fail when the name already
        // exists.
        QFile::remove(QStringLiteral("Friends.CSV"));
        c.make();
        startProgram();
        EXPECT_EQ(host.takeTexts(), QStringList{c.message});
        EXPECT_EQ(names(), c.names);
        EXPECT_TRUE(Form1->isVisible());
        // Stops the program so the next case starts with a new window.
        stop();
    }
}

// Without a friends file only the not-found box appears, and the new-friend button still works
// from the default edit texts.
TEST_F(GatherlyTest, MissingFileIsReportedAndNewFriendsStillWork)
{
    startWith(std::nullopt);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("file not found Friends.CSV")});
    EXPECT_TRUE(friendList.empty());

    click(Form1->btnNewFriend);
    // One box: the new record's text.
    EXPECT_EQ(host.takeTexts().size(), 1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Ingram")});
}

TEST_F(GatherlyTest, NewFriendTakesChosenCategoryOnly)
{
    startWith(QByteArray());
    // A name of three blanks passes the empty-name check and shows up in the record box.
    Form1->edtFullName->setText(QStringLiteral("   "));
    Form1->edtCellNumber->clear();
    click(Form1->btnNewFriend);
    EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("message"), QStringLiteral("Gatherly"),
        QStringLiteral(" Name:    \r\n cellNumber: \r\n birthDate: 2009/03/23\r\n"
                       "lastseen: 2019/04/21\r\n category: \r\n")}}));

    Form1->edtFullName->setText(QStringLiteral("Mpho"));
    choose(Form1->ComboBox1, QStringLiteral("BFF"));
    click(Form1->btnNewFriend);
    host.take();
    // Text typed over the chosen item means no category.
    Form1->ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(Form1->ComboBox1->lineEdit(), QStringLiteral("friend"));
    // Return commits the typed text; no item is then chosen, so the third friend gets no category.
    QTest::keyClick(Form1->ComboBox1->lineEdit(), Qt::Key_Return);
    click(Form1->btnNewFriend);
    host.take();

    ASSERT_EQ(friendList.size(), 3u);
    EXPECT_EQ(friendList[0]->getCategory(), QString());
    EXPECT_EQ(friendList[1]->getCategory(), QStringLiteral("BFF"));
    EXPECT_EQ(friendList[2]->getCategory(), QString());
}

// The empty-name box appears first; then a bad last-seen date gives an error box and nothing is
// added.
TEST_F(GatherlyTest, NewFriendRejectsEmptyNameAndBadDates)
{
    startWith(QByteArray());
    Form1->edtFullName->clear();
    click(Form1->btnNewFriend);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("please enter data for new friend")});

    Form1->edtFullName->setText(QStringLiteral("Mpho"));
    Form1->edtLastSeen->setText(QStringLiteral("yesterday"));
    click(Form1->btnNewFriend);
    EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("error"), QStringLiteral("Gatherly"),
                                             QStringLiteral("'yesterday' is not a valid date.")}}));
    EXPECT_TRUE(friendList.empty());
}

TEST_F(GatherlyTest, GuestsOfExactlyTheChosenCategory)
{
    // The rows test exact matching: a lower-case bff, a quoted BFF led by a blank, a second Ann
    // and an empty category.
    startWith("Ann,071,2009/03/23,2019/04/21,BFF\r\n"
              "Ben,072,2009/03/23,2019/04/21,bff\r\n"
              "Cy,073,2009/03/23,2019/04/21,\" BFF\"\r\n"
              "Ann,074,2009/03/23,2019/04/21,BFF\r\n"
              "Dee,075,2009/03/23,2019/04/21,\r\n");
    EXPECT_EQ(listGuests(QStringLiteral("BFF")), (QStringList{"Ann", "Ann"}));
    EXPECT_TRUE(Form1->btnSaveGuestList->isEnabled());
    // Two friends of one name each carry their own record.
    EXPECT_EQ(Form1->lbxPotentialGuests->Items.Objects(0), friendList[0].get());
    EXPECT_EQ(Form1->lbxPotentialGuests->Items.Objects(1), friendList[3].get());

    EXPECT_EQ(listGuests(QStringLiteral("study-partner")), QStringList());
    // Setting index -1 leaves no category chosen, which matches only Dee's empty category.
    Form1->cmbCategory->setItemIndex(-1);
    EXPECT_EQ(listGuests(QString()), QStringList{"Dee"});

    // A friend added since is listed on the next press.
    Form1->edtFullName->setText(QStringLiteral("Eve"));
    click(Form1->btnNewFriend);
    host.take();
    // Eve, added with no category, joins Dee after a fresh listing.
    EXPECT_EQ(listGuests(QString()), (QStringList{"Dee", "Eve"}));
}

TEST_F(GatherlyTest, SelectedAttendeesMakeTheInvitationList)
{
    startWithSample();
    EXPECT_EQ(listGuests(QStringLiteral("friend")), (QStringList{"Sipho", "Keegan", "Bongani"}));
    // Selecting items 0 and 2 picks Sipho and Bongani, records 2 and 9 of the sample.
    Form1->lbxPotentialGuests->setSelected(0, true);
    Form1->lbxPotentialGuests->setSelected(2, true);
    const std::vector<TFriend*> selected = Form1->GetSelectedItems();
    EXPECT_EQ(selected, (std::vector<TFriend*>{friendList[2].get(), friendList[9].get()}));

    planParty();
    click(Form1->btnSaveGuestList);
    EXPECT_EQ(attendeeList, selected);
    // The heading's CR LF shows as an empty second line; each attendee follows as name, colon, tab
    // and cell number.
    EXPECT_EQ(invitation(), (QStringList{heading.arg(QStringLiteral("Thursday, 23 May 2019")), QString(),
                                         QStringLiteral("Sipho:\t0835550123"),
                                         QStringLiteral("Bongani:\t0795550156")}));
    EXPECT_TRUE(Form1->btnSaveList->isEnabled());

    click(Form1->btnSaveList);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Invites writen to file: GuestList.txt")});
    // Each memo line is written with CR LF, the empty one included.
    EXPECT_EQ(work->readFile(QStringLiteral("GuestList.txt")),
              "Invitation list for Teen Party at The Den on Thursday, 23 May 2019 at 19:30\r\n\r\n"
              "Sipho:\t0835550123\r\nBongani:\t0795550156\r\n");
}

TEST_F(GatherlyTest, NoAttendeesGivesHeadingAloneAndKeepsSaveListAsItWas)
{
    startWithSample();
    listGuests(QStringLiteral("BFF"));
    click(Form1->btnSaveGuestList);
    // Nothing chosen: empty texts in the heading, and the time box's own text.
    EXPECT_EQ(invitation(), (QStringList{"Invitation list for  at  on Thursday, 23 May 2019 at hh:mm", ""}));
    // Without attendees the save button stays disabled, as it started.
    EXPECT_FALSE(Form1->btnSaveList->isEnabled());

    Form1->lbxPotentialGuests->setSelected(1, true);
    click(Form1->btnSaveGuestList);
    EXPECT_TRUE(Form1->btnSaveList->isEnabled());

    // The listing is rebuilt without selection; the memo is left alone until the next press.
    listGuests(QStringLiteral("BFF"));
    EXPECT_EQ(Form1->lbxPotentialGuests->SelCount(), 0);
    // The memo still holds the heading, the empty line and one attendee.
    EXPECT_EQ(invitation().size(), 3);
    // Chooses the empty fifth venue item.
    choose(Form1->cmbVenue, QString());
    Form1->DateTimePicker1->setDateTime(EncodeDate(2020, 1, 1));
    // With no selection after relisting, the new invitation has only the heading, and the save
    // button stays enabled from the previous press.
    click(Form1->btnSaveGuestList);
    EXPECT_TRUE(Form1->btnSaveList->isEnabled());
    click(Form1->btnSaveList);
    host.take();
    EXPECT_EQ(work->readFile(QStringLiteral("GuestList.txt")),
              "Invitation list for  at  on Wednesday, 01 January 2020 at hh:mm\r\n\r\n");
}

TEST_F(GatherlyTest, SaveFailureIsShownWithoutSuccessMessage)
{
    startWithSample();
    listGuests(QStringLiteral("BFF"));
    Form1->lbxPotentialGuests->setSelected(0, true);
    click(Form1->btnSaveGuestList);
    // A folder of that name makes the save fail; only the error box appears, not the success
    // message.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("GuestList.txt")));   // a folder in the file's place

    click(Form1->btnSaveList);
    const std::vector<Box> boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Cannot create file"))) << boxes[0].text.toStdString();
}

TEST_F(GatherlyTest, SaveListOnAFullDiskKeepsTheOldListAndClaimsNoSuccess)
{
    startWithSample();
    listGuests(QStringLiteral("BFF"));
    Form1->lbxPotentialGuests->setSelected(0, true);
    click(Form1->btnSaveGuestList);
    const QByteArray before("the invitations sent last week\r\n");
    // A disk-full failure is injected at flush, sync and rename in turn, each time over a fresh
    // copy of the old list.
    for (const SafeFileWriter::Step step : {SafeFileWriter::Step::Flush, SafeFileWriter::Step::Sync, SafeFileWriter::Step::Rename}) {
        work->writeFile(QStringLiteral("GuestList.txt"), before);
        ScopedSaveFault fault(step, ENOSPC);
        click(Form1->btnSaveList);
        EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("error"), QStringLiteral("Gatherly"),
                                                  QStringLiteral("Cannot write to file \"GuestList.txt\": No space left on device.")}}));
        // The fault fires exactly once per save.
        EXPECT_EQ(fault.hits(), 1);
        // The old contents survive each failed save.
        EXPECT_EQ(work->readFile(QStringLiteral("GuestList.txt")), before);
        // No other file with GuestList in its name, hidden ones included, is left behind.
        EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("GuestList")),
                  QStringList{QStringLiteral("GuestList.txt")});
    }
}

} // namespace

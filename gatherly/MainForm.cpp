/*
 * Builds the friends window in code and runs its four buttons over two shared lists. FormCreate
 * fills friendList from the friends file, and the new-friend button appends a record typed into
 * the edits. The potential-guests button lists the friends of the chosen category, each list item
 * carrying a pointer to its record. The attendees button copies the selected records into
 * attendeeList and writes the invitation memo, which the save button writes to the guest-list
 * file.
 */
#include "MainForm.h"

#include "Binding.h"
#include "Choices.h"
#include "Controls.h"
#include "DateTimePicker.h"
#include "DialogHost.h"
#include "Format.h"
#include "FriendClass.h"
#include "FriendsFile.h"
#include "Image.h"
#include "LineList.h"
#include "Label.h"
#include "ListBox.h"
#include "Picture.h"
#include "TextFile.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

// Assigned through CreateForm when the program starts.
TForm1* Form1 = nullptr;
// Owns the records; the pointers to them in the list box and attendeeList stay valid only while
// the records remain here.
std::vector<std::unique_ptr<TFriend>> friendList;
std::vector<TFriend*> attendeeList;

namespace {

// Appended to the invitation heading, so the memo gets an empty line after it.
const QString sLineBreak = QStringLiteral("\r\n");
const QString sFriendsFile = QStringLiteral("Friends.CSV");
const QString sGuestListFile = QStringLiteral("GuestList.txt");

QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const QString& caption, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    return makeDesignLabel(parent, QString::fromLatin1(name), left, top, width, height, caption,
                           alignment);
}

TComboBox* comboBox(QWidget* parent, const char* name, int left, int top, int width,
                    const QString& text, const QStringList& items)
{
    // Every combo box gets a height of 21; the caption set after the items shows as typed text
    // with no item chosen, ItemIndex -1.
    auto* combo = makeControl<TComboBox>(parent, QString::fromLatin1(name), left, top, width, 21);
    for (const QString& item : items)
        combo->Items.Add(item);
    combo->setText(text);
    return combo;
}

// The text of the chosen item; empty while none is chosen, whatever was typed.
QString chosenText(const TComboBox* combo)
{
    // The tests show that typing over a chosen item leaves none chosen, so such text counts as
    // empty.
    return combo->ItemIndex() < 0 ? QString() : combo->Items.Strings(combo->ItemIndex());
}

} // namespace

TForm1::TForm1() : TForm(QStringLiteral("Form1"))
{
    setDesign(QStringLiteral("Form1"), 718, 441, FormPosition::Default, QStringLiteral("Tahoma"), 11);

    Label12 = label(this, "Label12", 0, 0, 718, 35, QStringLiteral("Gatherly"), Qt::AlignHCenter | Qt::AlignTop);
    Label12->setFont(fontOf(this, 29, true));
    fitLabel(Label12);

    const QStringList categories{QStringLiteral("relative"), QStringLiteral("friend"),
                                 QStringLiteral("BFF"), QStringLiteral("study-partner")};

    // Panel1 holds the new-friend inputs; its children's coordinates are relative to the panel.
    Panel1 = makePanel(this, QStringLiteral("Panel1"), 16, 49, 165, 372);
    Label7 = label(Panel1, "Label7", 1, 1, 163, 16, QStringLiteral("Friend Data"));
    Label7->setFont(fontOf(this, 13, true));
    fitLabel(Label7);
    Label3 = label(Panel1, "Label3", 20, 19, 27, 13, QStringLiteral("Name"));
    // The edits start with sample values, so pressing the new-friend button at once adds Ingram
    // with these dates.
    edtFullName = makeEdit(Panel1, QStringLiteral("edtFullName"), 20, 33, 121, 21,
                           QStringLiteral("Ingram"));
    Label5 = label(Panel1, "Label5", 20, 59, 57, 13, QStringLiteral("Cell Number"));
    edtCellNumber = makeEdit(Panel1, QStringLiteral("edtCellNumber"), 20, 72, 121, 21,
                             QStringLiteral("0715550142"));
    Label8 = label(Panel1, "Label8", 20, 101, 44, 13, QStringLiteral("Birthdate"));
    edtBirthDate = makeEdit(Panel1, QStringLiteral("edtBirthDate"), 20, 114, 121, 21,
                            QStringLiteral("2009/03/23"));
    Label9 = label(Panel1, "Label9", 20, 142, 46, 13, QStringLiteral("Last seen"));
    edtLastSeen = makeEdit(Panel1, QStringLiteral("edtLastSeen"), 20, 155, 121, 21,
                           QStringLiteral("2019/04/21"));
    Label10 = label(Panel1, "Label10", 19, 185, 45, 13, QStringLiteral("Category"));
    ComboBox1 = comboBox(Panel1, "ComboBox1", 19, 200, 121, QStringLiteral("Category"), categories);
    btnNewFriend = makeControl<TSpeedButton>(Panel1, QStringLiteral("btnNewFriend"), 18, 249, 122, 95);
    btnNewFriend->setGlyph(loadImage(QStringLiteral(":/gatherly/NewFriend.png")));

    Image1 = makeControl<TImage>(this, QStringLiteral("Image1"), 197, 48, 171, 123);
    Image1->setStretch(true);
    Image1->setPicture(loadImage(QStringLiteral(":/gatherly/Gatherly.png")));

    Panel3 = makePanel(this, QStringLiteral("Panel3"), 197, 170, 171, 207);
    Label13 = label(Panel3, "Label13", 1, 4, 168, 14, QStringLiteral("Select potential  Guests"),
                    Qt::AlignHCenter | Qt::AlignTop);
    Label13->setFont(fontOf(this, 12, true));
    fitLabel(Label13);
    Label4 = label(Panel3, "Label4", 35, 23, 45, 13, QStringLiteral("Category"));
    cmbCategory = comboBox(Panel3, "cmbCategory", 35, 36, 101, QStringLiteral("Category"), categories);
    Label6 = label(Panel3, "Label6", 35, 59, 36, 13, QStringLiteral("Activity"));
    cmbActivity = comboBox(Panel3, "cmbActivity", 35, 71, 101, QStringLiteral("Acvtivity"),
                           {QStringLiteral("Family Outing"), QStringLiteral("Study Group"),
                            QStringLiteral("Teen Party"), QStringLiteral("Sports Match")});
    Label11 = label(Panel3, "Label11", 35, 94, 30, 13, QStringLiteral("Venue"));
    // The fifth, empty item lets a venue be chosen as empty text.
    cmbVenue = comboBox(Panel3, "cmbVenue", 35, 106, 101, QStringLiteral("Venue"),
                        {QStringLiteral("the Club house"), QStringLiteral("the Library"),
                         QStringLiteral("My house"), QStringLiteral("The Den"), QString()});
    Label14 = label(Panel3, "Label14", 35, 130, 23, 13, QStringLiteral("Date"));
    DateTimePicker1 = makeControl<TDateTimePicker>(Panel3, QStringLiteral("DateTimePicker1"),
                                                   35, 142, 101, 19);
    // EncodeDate plus EncodeTime gives 23 May 2019 at 16:55, the date the invitation heading shows
    // until it is changed.
    DateTimePicker1->setDateTime(EncodeDate(2019, 5, 23) + EncodeTime(16, 55, 0, 0));
    Label15 = label(Panel3, "Label15", 35, 164, 25, 13, QStringLiteral("Time "));
    // The time is free text; hh:mm itself goes into the heading unless it is replaced.
    edtTime = makeEdit(Panel3, QStringLiteral("edtTime"), 35, 177, 103, 21, QStringLiteral("hh:mm"));

    btnPotentialGuests = makeButton(this, QStringLiteral("btnPotentialGuests"), 198, 393, 170, 28,
                                    QStringLiteral("List potential guests"));

    Label2 = label(this, "Label2", 384, 49, 118, 17, QStringLiteral("List of potential guests"),
                   Qt::AlignHCenter | Qt::AlignTop);
    lbxPotentialGuests = makeControl<TListBox>(this, QStringLiteral("lbxPotentialGuests"),
                                               384, 68, 118, 309);
    // Several guests can be selected at once; GetSelectedItems reads them all.
    lbxPotentialGuests->setMultiSelect(true);
    lbxPotentialGuests->setItemHeight(13);
    btnSaveGuestList = makeButton(this, QStringLiteral("btnSaveGuestList"), 384, 394, 118, 25,
                                  QStringLiteral("Select Attendees"));

    Label1 = label(this, "Label1", 517, 48, 185, 17, QStringLiteral("Invitation list"),
                   Qt::AlignHCenter | Qt::AlignTop);
    memInvitationList = makeControl<TMemo>(this, QStringLiteral("memInvitationList"),
                                           517, 66, 185, 311);
    btnSaveList = makeButton(this, QStringLiteral("btnSaveList"), 517, 394, 185, 25,
                             QStringLiteral("SaveList"));

    bindFormEvent(this, FormEvent::Create, &TForm1::FormCreate);
    bindClick(btnNewFriend, this, &TForm1::btnNewFriendClick);
    bindClick(btnPotentialGuests, this, &TForm1::btnPotentialGuestsClick);
    bindClick(btnSaveGuestList, this, &TForm1::btnSaveGuestListClick);
    bindClick(btnSaveList, this, &TForm1::btnSaveListClick);
}

// Clears the borrowers before the owner: the list box items and attendeeList hold pointers, and
// friendList, cleared last, destroys the records.
TForm1::~TForm1()
{
    // The lists live as long as the window; the guest list only refers to the records.
    lbxPotentialGuests->Items.Clear();
    attendeeList.clear();
    friendList.clear();
}

// The title label spans the top edge of the window at any width.
void TForm1::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first; the null check guards against a resize before the label exists.
    TForm::resizeEvent(event);
    if (Label12)
        Label12->setGeometry(0, 0, width(), Label12->height());
}

void TForm1::FormCreate(QObject*)
{
    // Each later step stays disabled until the step before it has run: listing guests enables the
    // first, choosing attendees the second.
    btnSaveGuestList->setEnabled(false);
    btnSaveList->setEnabled(false);
    friendList.clear();

    // A missing file is reported and the window opens with no friends; friends can still be added
    // by hand.
    if (!QFile::exists(sFriendsFile)) {
        ShowMessage(QStringLiteral("file not found ") + sFriendsFile);
        return;
    }
    // A line that does not give five fields or two dates ends the loading there; the
    // friends read before it stay.
    TextFileReader file(sFriendsFile);
    while (!file.atEnd())
        friendList.push_back(std::make_unique<TFriend>(ReadFriendLine(file.readLine())));
}

void TForm1::btnNewFriendClick(QObject*)
{
    // Only an exactly empty name is refused; a name of blanks passes, as a test shows.
    if (edtFullName->text().isEmpty()) {
        ShowMessage(QStringLiteral("please enter data for new friend"));
        return;
    }
    const QString fullName = edtFullName->text();
    const QString cellNumber = edtCellNumber->text();
    // Both dates convert before anything is stored, so an invalid date raises EConvertError and no
    // friend is added.
    const TDateTime birthDate = StrToDate(edtBirthDate->text());
    const TDateTime lastseen = StrToDate(edtLastSeen->text());
    const QString category = chosenText(ComboBox1);

    friendList.push_back(
        std::make_unique<TFriend>(fullName, cellNumber, birthDate, lastseen, category));
    ShowMessage(friendList.back()->ToString());
}

void TForm1::btnPotentialGuestsClick(QObject*)
{
    lbxPotentialGuests->Items.Clear();
    const QString category = chosenText(cmbCategory);
    for (const auto& aFriend : friendList) {
        // The comparison is exact and case-sensitive: bff or a quoted blank-led BFF does not match
        // BFF, and with no category chosen only friends with an empty category match.
        if (aFriend->getCategory() == category)
            lbxPotentialGuests->Items.AddObject(aFriend->getFullName(), aFriend.get());
    }
    // Enabled even when no friend matched.
    btnSaveGuestList->setEnabled(true);
}

std::vector<TFriend*> TForm1::GetSelectedItems() const
{
    std::vector<TFriend*> lSelected;
    // Walks the items top to bottom, so the result follows list order, not the order of selection.
    for (int i = 0; i < lbxPotentialGuests->Items.Count(); ++i) {
        if (lbxPotentialGuests->Selected(i))
            lSelected.push_back(static_cast<TFriend*>(lbxPotentialGuests->Items.Objects(i)));
    }
    return lSelected;
}

void TForm1::btnSaveGuestListClick(QObject*)
{
    // Replaces the previous attendees entirely; with nothing selected it becomes empty.
    attendeeList = GetSelectedItems();
    const QString sActivity = chosenText(cmbActivity);
    const QString sVenue = chosenText(cmbVenue);
    // The dddddd pattern gives the long date, for example Thursday, 23 May 2019.
    const QString sDate = FormatDateTime(QStringLiteral("dddddd"), DateTimePicker1->DateTime());
    const QString sTime = edtTime->text();

    memInvitationList->Lines.Clear();
    // The trailing CR LF makes the memo show the heading followed by an empty line.
    memInvitationList->Lines.Add(Format(QStringLiteral("Invitation list for %s at %s on %s at %s%s"),
                                        {sActivity, sVenue, sDate, sTime, sLineBreak}));
    for (const TFriend* attendee : attendeeList) {
        memInvitationList->Lines.Add(Format(QStringLiteral("%s:%s%s"),
                                            {attendee->getFullName(), QStringLiteral("\t"),
                                             attendee->getCellNumber()}));
        // Enabled only inside the loop, so with no attendees the button keeps whatever state it
        // had.
        btnSaveList->setEnabled(true);
    }
}

void TForm1::btnSaveListClick(QObject*)
{
    // When saving fails, the error leaves this handler, so the success message below is not shown,
    // as the tests check.
    memInvitationList->Lines.SaveToFile(sGuestListFile);
    ShowMessage(Format(QStringLiteral("Invites writen to file: %s"), {sGuestListFile}));
}

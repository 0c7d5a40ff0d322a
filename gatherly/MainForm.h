#pragma once

#include "Form.h"

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class TComboBox;
class TDateTimePicker;
class TFriend;
class TImage;
class TListBox;
class TMemo;
class TPanel;
class TSpeedButton;

// The friends window: friends loaded from the friends file and added by hand, guests listed
// by category, and the invitation list of the chosen attendees saved to a text file.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();
    ~TForm1() override;

    void FormCreate(QObject* Sender);
    void btnNewFriendClick(QObject* Sender);
    void btnPotentialGuestsClick(QObject* Sender);
    void btnSaveGuestListClick(QObject* Sender);
    void btnSaveListClick(QObject* Sender);

    // The friends of the selected guest-list items, top to bottom. The records stay owned
    // by friendList.
    std::vector<TFriend*> GetSelectedItems() const;

    QLabel* Label12 = nullptr;
    TPanel* Panel1;
    QLabel* Label7;
    QLabel* Label3;
    QLineEdit* edtFullName;
    QLabel* Label5;
    QLineEdit* edtCellNumber;
    QLabel* Label8;
    QLineEdit* edtBirthDate;
    QLabel* Label9;
    QLineEdit* edtLastSeen;
    QLabel* Label10;
    TComboBox* ComboBox1;
    TSpeedButton* btnNewFriend;
    TImage* Image1;
    TPanel* Panel3;
    QLabel* Label13;
    QLabel* Label4;
    TComboBox* cmbCategory;
    QLabel* Label6;
    TComboBox* cmbActivity;
    QLabel* Label11;
    TComboBox* cmbVenue;
    QLabel* Label14;
    TDateTimePicker* DateTimePicker1;
    QLabel* Label15;
    QLineEdit* edtTime;
    QPushButton* btnPotentialGuests;
    QLabel* Label2;
    TListBox* lbxPotentialGuests;
    QPushButton* btnSaveGuestList;
    QLabel* Label1;
    TMemo* memInvitationList;
    QPushButton* btnSaveList;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TForm1* Form1;
// Every friend of the run: those of the friends file in file order, then those added.
extern std::vector<std::unique_ptr<TFriend>> friendList;
// The friends chosen as attendees by the last press of "Select Attendees".
extern std::vector<TFriend*> attendeeList;

#pragma once

#include "Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TComboBox;
class TDBGrid;

// The music searcher: the songs grid, the search boxes, and a label that shows the last
// statement with its values in place.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    void FormShow(QObject* Sender);
    void btnArtistClick(QObject* Sender);
    void btnAlbumClick(QObject* Sender);
    void btnSongClick(QObject* Sender);
    void btnGenreClick(QObject* Sender);
    void btnNumberClick(QObject* Sender);
    void btnSearchAllClick(QObject* Sender);

    QLabel* Label1;
    TDBGrid* DBGrid1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLineEdit* edtArtist;
    QLineEdit* edtAlbum;
    QLineEdit* edtSong;
    QLineEdit* edtGenre;
    TComboBox* cbxField;
    TComboBox* cbxSymbol;
    QLineEdit* edtNumber;
    QPushButton* btnArtist;
    QPushButton* btnAlbum;
    QPushButton* btnSong;
    QPushButton* btnGenre;
    QPushButton* btnNumber;
    QPushButton* btnSearchAll;
    QLabel* lblSqlQuery;

private:
    void showStatement(const QString& sShown);
};

extern TForm1* Form1;

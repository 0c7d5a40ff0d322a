/*
 * Builds the music search window and runs every search on dmoMusic's shared qryMusic, whose rows
 * the grid shows through dsMusic. Each search handler first writes a readable copy of its
 * statement to lblSqlQuery with the values quoted in. It then sets the real statement with named
 * parameters and opens the query, so typed text reaches the database only as parameter values. The
 * album, song and genre searches use LIKE with the text between % signs, the artist search tests
 * equality, and the number search takes its column and operator from the combo boxes' indexes.
 * FormShow lists the whole table on the form's Show event.
 */
#include "MainForm.h"

#include "ADOQuery.h"
#include "Binding.h"
#include "Choices.h"
#include "Controls.h"
#include "DBGrid.h"
#include "Format.h"
#include "Label.h"
#include "dmoMusic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm1* Form1 = nullptr;

namespace {

// A text value as the statement label shows it: between double quotes, an inner double
// quote doubled so that the shown statement still reads as one value.
QString quoted(const QString& sValue)
{
    // For example, say "hi" becomes "say ""hi""" with the outer quotes added.
    QString sText = sValue;
    sText.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + sText + QLatin1Char('"');
}

QString pattern(const QLineEdit* edit)
{
    // For example, Blue becomes %Blue%. An empty edit gives %%, which LIKE matches against any
    // non-null value.
    return QLatin1Char('%') + edit->text() + QLatin1Char('%');
}

TComboBox* makeCombo(QWidget* parent, const QString& name, int left, int top, int width,
                     const QStringList& items)
{
    // Items are added in the given order and the first is selected, so an index always stands for
    // the same entry. btnNumberClick depends on that order matching its own lists.
    auto* box = makeControl<TComboBox>(parent, name, left, top, width, 21);
    for (const QString& item : items)
        box->Items.Add(item);
    box->setItemIndex(0);
    return box;
}

// A label sized to its caption.
QLabel* makeBoldLabel(QWidget* parent, const QString& name, int left, int top,
                      const QString& caption, int pixels)
{
    QLabel* label = makeLabel(parent, name, left, top, caption);
    label->setFont(fontOf(parent, pixels, true));
    // Sized after the bold font is set, so the width fits the bold caption.
    label->adjustSize();
    return label;
}

} // namespace

TForm1::TForm1() : TForm(QStringLiteral("Form1"))
{
    setDesign(QStringLiteral("Music Searcher"), 848, 427, FormPosition::Default,
              QStringLiteral("Tahoma"), 11);

    Label1 = makeDesignLabel(this, QStringLiteral("Label1"), 24, 24, 158, 25, QStringLiteral("Music Searcher"));
    Label1->setFont(fontOf(this, 21, true));
    // Fitted again after the larger bold font is applied.
    fitLabel(Label1);

    DBGrid1 = makeControl<TDBGrid>(this, QStringLiteral("DBGrid1"), 8, 64, 832, 193);
    DBGrid1->setTitleFont(fontOf(this, 11));
    DBGrid1->setColumns({{QStringLiteral("ID"), 40},
                         {QStringLiteral("artist"), 120},
                         {QStringLiteral("album"), 120},
                         {QStringLiteral("song"), 120},
                         {QStringLiteral("genre"), 100},
                         {QStringLiteral("year"), 30},
                         {QStringLiteral("duration"), 50},
                         {QStringLiteral("popularity"), 55},
                         {QStringLiteral("loudness"), 50},
                         {QStringLiteral("beats_per_minute"), 100}});
    // Bound by module and source name, so the grid shows whatever qryMusic has open.
    DBGrid1->setDataSource(QStringLiteral("dmoMusic"), QStringLiteral("dsMusic"));

    Label2 = makeBoldLabel(this, QStringLiteral("Label2"), 8, 288, QStringLiteral("Artists"), 13);
    Label3 = makeBoldLabel(this, QStringLiteral("Label3"), 119, 288, QStringLiteral("Album"), 13);
    Label4 = makeBoldLabel(this, QStringLiteral("Label4"), 230, 288, QStringLiteral("Song"), 13);
    Label5 = makeBoldLabel(this, QStringLiteral("Label5"), 341, 288, QStringLiteral("Genre"), 13);
    Label6 = makeBoldLabel(this, QStringLiteral("Label6"), 506, 288, QStringLiteral("Number Field"), 13);

    edtArtist = makeEdit(this, QStringLiteral("edtArtist"), 8, 310, 105, 21);
    edtAlbum = makeEdit(this, QStringLiteral("edtAlbum"), 119, 310, 105, 21);
    edtSong = makeEdit(this, QStringLiteral("edtSong"), 230, 310, 105, 21);
    edtGenre = makeEdit(this, QStringLiteral("edtGenre"), 341, 310, 105, 21);
    cbxField = makeCombo(this, QStringLiteral("cbxField"), 506, 310, 125,
                         {QStringLiteral("Year"), QStringLiteral("Duration"), QStringLiteral("Popularity"),
                          QStringLiteral("Loudness"), QStringLiteral("Beats per minute")});
    cbxSymbol = makeCombo(this, QStringLiteral("cbxSymbol"), 637, 310, 100,
                          {QStringLiteral("equal to"), QStringLiteral("greater than"),
                           QStringLiteral("less than")});
    edtNumber = makeEdit(this, QStringLiteral("edtNumber"), 743, 310, 97, 21);

    btnArtist = makeButton(this, QStringLiteral("btnArtist"), 8, 337, 105, 25, QStringLiteral("Search Artist"));
    btnAlbum = makeButton(this, QStringLiteral("btnAlbum"), 119, 337, 105, 25, QStringLiteral("Search Album"));
    btnSong = makeButton(this, QStringLiteral("btnSong"), 230, 337, 105, 25, QStringLiteral("Search Song"));
    btnGenre = makeButton(this, QStringLiteral("btnGenre"), 341, 337, 105, 25, QStringLiteral("Search Genre"));
    btnNumber = makeButton(this, QStringLiteral("btnNumber"), 504, 337, 336, 25, QStringLiteral("Search Number"));
    btnSearchAll = makeButton(this, QStringLiteral("btnSearchAll"), 8, 368, 438, 25, QStringLiteral("Search All"));

    // A caption of 77 spaces gives the label a width before any statement is shown. showStatement
    // resizes it later.
    lblSqlQuery = makeBoldLabel(this, QStringLiteral("lblSqlQuery"), 8, 400, QString(77, QLatin1Char(' ')), 13);

    bindFormEvent(this, FormEvent::Show, &TForm1::FormShow);
    bindClick(btnArtist, this, &TForm1::btnArtistClick);
    bindClick(btnAlbum, this, &TForm1::btnAlbumClick);
    bindClick(btnSong, this, &TForm1::btnSongClick);
    bindClick(btnGenre, this, &TForm1::btnGenreClick);
    bindClick(btnNumber, this, &TForm1::btnNumberClick);
    bindClick(btnSearchAll, this, &TForm1::btnSearchAllClick);
}

void TForm1::showStatement(const QString& sShown)
{
    lblSqlQuery->setText(sShown);
    // The label grows or shrinks to each new statement's length.
    lblSqlQuery->adjustSize();
}

void TForm1::FormShow(QObject*)
{
    dmoMusic->qryMusic->SQL.setText(QStringLiteral("SELECT * FROM music"));
    // Lists every row of music when the form is shown.
    dmoMusic->qryMusic->Open();
}

void TForm1::btnArtistClick(QObject*)
{
    const QString sArtist = edtArtist->text();
    // Equality, not LIKE: an empty edit matches only an artist stored as empty text.
    showStatement(QStringLiteral("SELECT * FROM music WHERE artist = ") + quoted(sArtist));
    TADOQuery* query = dmoMusic->qryMusic;
    query->SQL.setText(QStringLiteral("SELECT * FROM music WHERE artist = :artist"));
    // The typed text goes in as the value of :artist, never into the statement's text.
    query->Parameters.ParamByName(QStringLiteral("artist")).Value = sArtist;
    query->Open();
}

void TForm1::btnAlbumClick(QObject*)
{
    const QString sAlbum = pattern(edtAlbum);
    showStatement(QStringLiteral("SELECT * FROM music WHERE album LIKE ") + quoted(sAlbum));
    TADOQuery* query = dmoMusic->qryMusic;
    query->SQL.setText(QStringLiteral("SELECT * FROM music WHERE album LIKE :album"));
    query->Parameters.ParamByName(QStringLiteral("album")).Value = sAlbum;
    query->Open();
}

void TForm1::btnSongClick(QObject*)
{
    const QString sSong = pattern(edtSong);
    showStatement(QStringLiteral("SELECT * FROM music WHERE song LIKE ") + quoted(sSong));
    TADOQuery* query = dmoMusic->qryMusic;
    query->SQL.setText(QStringLiteral("SELECT * FROM music WHERE song LIKE :song"));
    query->Parameters.ParamByName(QStringLiteral("song")).Value = sSong;
    query->Open();
}

void TForm1::btnGenreClick(QObject*)
{
    const QString sGenre = pattern(edtGenre);
    showStatement(QStringLiteral("SELECT * FROM music WHERE genre LIKE ") + quoted(sGenre));
    TADOQuery* query = dmoMusic->qryMusic;
    query->SQL.setText(QStringLiteral("SELECT * FROM music WHERE genre LIKE :genre"));
    query->Parameters.ParamByName(QStringLiteral("genre")).Value = sGenre;
    query->Open();
}

void TForm1::btnSearchAllClick(QObject*)
{
    // All four edits become patterns, so an empty edit matches any non-null value in its column. A
    // row with NULL in any of the four columns never matches.
    const QString sGenre = pattern(edtGenre);
    const QString sArtist = pattern(edtArtist);
    const QString sAlbum = pattern(edtAlbum);
    const QString sSong = pattern(edtSong);
    // arg with four values replaces %1 to %4 in one pass, so the % signs that pattern adds to the
    // values are not read as further placeholders.
    showStatement(QStringLiteral("SELECT * FROM music WHERE genre LIKE %1 AND artist LIKE %2 "
                                 "AND album LIKE %3 AND song LIKE %4")
                      .arg(quoted(sGenre), quoted(sArtist), quoted(sAlbum), quoted(sSong)));
    TADOQuery* query = dmoMusic->qryMusic;
    query->SQL.setText(QStringLiteral("SELECT * FROM music WHERE genre LIKE :genre AND artist LIKE :artist "
                                      "AND album LIKE :album AND song LIKE :song"));
    query->Parameters.ParamByName(QStringLiteral("genre")).Value = sGenre;
    query->Parameters.ParamByName(QStringLiteral("artist")).Value = sArtist;
    query->Parameters.ParamByName(QStringLiteral("album")).Value = sAlbum;
    query->Parameters.ParamByName(QStringLiteral("song")).Value = sSong;
    query->Open();
}

// The column and the comparison come only from the fixed entries; an entry typed over
// leaves its part out, and the provider rejects the statement.
void TForm1::btnNumberClick(QObject*)
{
    static const QStringList aColumns = {QStringLiteral("year"), QStringLiteral("duration"),
                                         QStringLiteral("popularity"), QStringLiteral("loudness"),
                                         QStringLiteral("beats_per_minute")};
    static const QStringList aSymbols = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")};
    const int iField = cbxField->ItemIndex();
    const int iSymbol = cbxSymbol->ItemIndex();
    // Indexes 0 to 4 follow the combo's entries: Year gives year, and so on through Beats per
    // minute, which gives beats_per_minute.
    const QString sColumn = iField >= 0 ? aColumns.at(iField) : QString();
    const QString sSymbol = iSymbol >= 0 ? aSymbols.at(iSymbol) : QString();
    // For example, Popularity and "greater than" give "SELECT * FROM music WHERE popularity > ".
    const QString sCondition = QStringLiteral("SELECT * FROM music WHERE %1 %2 ").arg(sColumn, sSymbol);

    // The label shows the number as typed, while the query receives it converted by StrToFloat.
    showStatement(sCondition + edtNumber->text());
    TADOQuery* query = dmoMusic->qryMusic;
    query->SQL.setText(sCondition + QStringLiteral(":number"));
    // The value is bound as a number, so the comparison is numeric rather than textual.
    query->Parameters.ParamByName(QStringLiteral("number")).Value = StrToFloat(edtNumber->text());
    query->Open();
}

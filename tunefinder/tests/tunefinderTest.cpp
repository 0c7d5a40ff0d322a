/*
 * Drives the music searcher against a copy of the sample database in a scratch working folder.
 * Each test sets the boxes, clicks a button, then checks the statement shown in the label, the
 * song IDs listed in the grid and any message box the host captured. The main fixture copies
 * music.mdb before start so the module's relative path finds it. The missing-file fixture skips
 * that copy to exercise the failure paths.
 */
#include "MainForm.h"
#include "dmoMusic.h"

#include "ADOQuery.h"
#include "Choices.h"
#include "DBGrid.h"
#include "DataTesting.h"
#include "LessonTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>


namespace {

// The song numbers the grid lists, in order.
QString listedIds(const TDBGrid* grid)
{
    // Reads column 0 of each row, so a whole result compares as one string such as "3 4". An empty
    // grid gives an empty string, which is how the cases write no match.
    QStringList ids;
    for (int r = 0; r < grid->rowCount(); ++r)
        ids << grid->cellText(r, 0);
    return ids.join(QLatin1Char(' '));
}

// Creates the form and module in the same order as main, so tests run the program as it starts.
void createAll(Shell& s)
{
    s.CreateForm(Form1);
    s.CreateDataModule(dmoMusic);
}

class TunefinderTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        // This must come before start, because showing the form opens the query and the connection
        // looks for music.mdb in the working folder.
        work->copySample(QStringLiteral("music.mdb"));
        start(QStringLiteral("/opt/lesson/Tunefinder"), createAll);
    }

    TDBGrid* grid() const { return Form1->DBGrid1; }

    // All four boxes are set on every call, so a case never inherits text from the one before it.
    void fill(const QString& artist, const QString& album, const QString& song, const QString& genre)
    {
        Form1->edtArtist->setText(artist);
        Form1->edtAlbum->setText(album);
        Form1->edtSong->setText(song);
        Form1->edtGenre->setText(genre);
    }

    // The field and symbol are combo indexes. Field 0 to 4 is year, duration, popularity, loudness
    // and beats_per_minute, and symbol 0, 1 and 2 give "=", ">" and "<", as the number cases show.
    void searchNumber(int field, int symbol, const QString& number)
    {
        Form1->cbxField->setCurrentIndex(field);
        Form1->cbxSymbol->setCurrentIndex(symbol);
        Form1->edtNumber->setText(number);
        click(Form1->btnNumber);
    }
};

// Pins the layout in pixels, the combo contents and the grid's ten columns.
TEST_F(TunefinderTest, DesignAsLaidOut)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Music Searcher"));
    EXPECT_EQ(Form1->size(), QSize(848, 427));
    EXPECT_EQ(Form1->Label1->pos(), QPoint(24, 24));
    EXPECT_GE(Form1->Label1->width(), 158);
    EXPECT_EQ(Form1->Label1->text(), QStringLiteral("Music Searcher"));
    EXPECT_EQ(grid()->geometry(), QRect(8, 64, 832, 193));
    const struct {
        QWidget* control;
        QRect place;
    } controls[] = {
        {Form1->edtArtist, {8, 310, 105, 21}},    {Form1->edtAlbum, {119, 310, 105, 21}},
        {Form1->edtSong, {230, 310, 105, 21}},    {Form1->edtGenre, {341, 310, 105, 21}},
        {Form1->cbxField, {506, 310, 125, 21}},   {Form1->cbxSymbol, {637, 310, 100, 21}},
        {Form1->edtNumber, {743, 310, 97, 21}},   {Form1->btnArtist, {8, 337, 105, 25}},
        {Form1->btnAlbum, {119, 337, 105, 25}},   {Form1->btnSong, {230, 337, 105, 25}},
        {Form1->btnGenre, {341, 337, 105, 25}},   {Form1->btnNumber, {504, 337, 336, 25}},
        {Form1->btnSearchAll, {8, 368, 438, 25}},
    };
    // The object name in the failure message tells which control is out of place.
    for (const auto& c : controls)
        EXPECT_EQ(c.control->geometry(), c.place) << qPrintable(c.control->objectName());
    EXPECT_EQ(Form1->Label6->pos(), QPoint(506, 288));
    EXPECT_EQ(Form1->Label6->text(), QStringLiteral("Number Field"));
    EXPECT_EQ(Form1->cbxField->count(), 5);
    EXPECT_EQ(Form1->cbxField->itemText(4), QStringLiteral("Beats per minute"));
    EXPECT_EQ(Form1->cbxSymbol->currentText(), QStringLiteral("equal to"));
    // Before any search, the label holds 77 spaces, not an empty string.
    EXPECT_EQ(Form1->lblSqlQuery->text(), QString(77, QLatin1Char(' ')));
    EXPECT_EQ(Form1->lblSqlQuery->pos(), QPoint(8, 400));
    const std::vector<TColumn>& columns = grid()->columns();
    ASSERT_EQ(columns.size(), 10u);
    EXPECT_EQ(columns[9].fieldName, QStringLiteral("beats_per_minute"));
    EXPECT_EQ(columns[9].width, 100);
}

TEST_F(TunefinderTest, ShowListsEverySongWithTwoDecimalNumbers)
{
    EXPECT_EQ(grid()->titles(), (QStringList{"ID", "artist", "album", "song", "genre", "year", "duration",
                                             "popularity", "loudness", "beats_per_minute"}));
    // Showing the form opens the default query, which lists all eight songs in ID order.
    EXPECT_EQ(listedIds(grid()), QStringLiteral("1 2 3 4 5 6 7 8"));
    const QStringList rows = gridRows(grid());
    // Song 4 has no album, so its album cell is empty between two bars. Its duration .25 and
    // loudness -.50 show the format dropping the leading zero.
    EXPECT_EQ(rows[3], QStringLiteral("4|Mira Okonkwo||Night_Shift|soul|2003|.25|45.00|-.50|102.00"));
    EXPECT_EQ(rows[4], QStringLiteral("5|Velvet Quarry|Basalt|Hammer and Tongs|hard rock|2011|5.02|.00|-3.75|140.00"));
    // Opening at show writes no statement to the label.
    EXPECT_EQ(Form1->lblSqlQuery->text(), QString(77, QLatin1Char(' ')));
}

TEST_F(TunefinderTest, TextSearchesShowTheirStatementAndTheMatchingSongs)
{
    const struct {
        QPushButton* button;
        const char* artist;
        const char* album;
        const char* song;
        const char* genre;
        const char* statement;
        const char* ids;
    } cases[] = {
        {Form1->btnArtist, "Mira Okonkwo", "", "", "", R"(SELECT * FROM music WHERE artist = "Mira Okonkwo")", "3 4"},
        // The artist must match whole; an empty box finds only an empty artist.
        {Form1->btnArtist, "Mira", "", "", "", R"(SELECT * FROM music WHERE artist = "Mira")", ""},
        {Form1->btnArtist, "", "", "", "", R"(SELECT * FROM music WHERE artist = "")", ""},
        {Form1->btnAlbum, "", "Hours", "", "", R"(SELECT * FROM music WHERE album LIKE "%Hours%")", "7 8"},
        // An empty box lists every song that has an album.
        {Form1->btnAlbum, "", "", "", "", R"(SELECT * FROM music WHERE album LIKE "%%")", "1 2 3 5 7 8"},
        {Form1->btnSong, "", "", "0% P", "", R"(SELECT * FROM music WHERE song LIKE "%0% P%")", "2"},
        // "%" and "_" keep their pattern meaning; a quote is part of the text.
        {Form1->btnSong, "", "", "Don_t", "", R"(SELECT * FROM music WHERE song LIKE "%Don_t%")", "3"},
        {Form1->btnSong, "", "", "'", "", R"(SELECT * FROM music WHERE song LIKE "%'%")", "3"},
        {Form1->btnGenre, "", "", "", "rock", R"(SELECT * FROM music WHERE genre LIKE "%rock%")", "1 2 5 6"},
        {Form1->btnSearchAll, "Velvet", "", "", "rock",
         R"(SELECT * FROM music WHERE genre LIKE "%rock%" AND artist LIKE "%Velvet%" AND album LIKE "%%" AND song LIKE "%%")",
         "5"},
        {Form1->btnSearchAll, "e", "a", "n", "o",
         R"(SELECT * FROM music WHERE genre LIKE "%o%" AND artist LIKE "%e%" AND album LIKE "%a%" AND song LIKE "%n%")",
         "1 5"},
    };
    // Each case compares the exact label text. Quoting, the = used by the artist button, the LIKE
    // used by Search All and Search All's order of genre, artist, album, song must all stay as
    // shown.
    for (const auto& c : cases) {
        fill(QString::fromUtf8(c.artist), QString::fromUtf8(c.album), QString::fromUtf8(c.song),
             QString::fromUtf8(c.genre));
        click(c.button);
        const QString shown = QString::fromUtf8(c.statement);
        EXPECT_EQ(Form1->lblSqlQuery->text(), shown);
        EXPECT_EQ(listedIds(grid()), QString::fromUtf8(c.ids)) << c.statement;
        // Every search still returns the ten defined columns.
        EXPECT_EQ(grid()->titles().size(), 10) << c.statement;
    }
}

// The typed number follows the operator unchanged: " -7" keeps its leading space, giving two
// spaces after "<".
TEST_F(TunefinderTest, NumberSearchComparesTheChosenColumn)
{
    const struct {
        int field;
        int symbol;
        const char* number;
        const char* statement;
        const char* ids;
    } cases[] = {
        {0, 1, "2000", "SELECT * FROM music WHERE year > 2000", "4 5 6"},
        {0, 0, "2000", "SELECT * FROM music WHERE year = 2000", "2 3"},
        {1, 0, "3.5", "SELECT * FROM music WHERE duration = 3.5", "2"},
        {2, 2, "45", "SELECT * FROM music WHERE popularity < 45", "5 6"},
        {3, 2, " -7", "SELECT * FROM music WHERE loudness <  -7", "1 7 8"},
        {4, 1, "130", "SELECT * FROM music WHERE beats_per_minute > 130", "5 6"},
    };
    for (const auto& c : cases) {
        searchNumber(c.field, c.symbol, QString::fromUtf8(c.number));
        EXPECT_EQ(Form1->lblSqlQuery->text(), QString::fromUtf8(c.statement));
        EXPECT_EQ(listedIds(grid()), QString::fromUtf8(c.ids)) << c.statement;
    }
}

TEST_F(TunefinderTest, NumberSearchWithoutANumberFailsAndEmptiesTheGrid)
{
    // Text that does not parse as a number is refused like "abc", including text that reads as a
    // condition.
    for (const char* text : {"", "abc", "2000x", "1 OR 1=1"}) {
        click(Form1->btnArtist);   // the grid shows a listing before the failure
        searchNumber(0, 1, QString::fromUtf8(text));
        EXPECT_EQ(host.take(), (std::vector<Box>{{QStringLiteral("error"), QStringLiteral("Tunefinder"),
                                                  QStringLiteral("'%1' is not a valid floating point value.")
                                                      .arg(QString::fromUtf8(text))}}));
        // The label still shows the statement with the refused text appended, even though nothing
        // ran.
        EXPECT_EQ(Form1->lblSqlQuery->text(), QStringLiteral("SELECT * FROM music WHERE year > ") + QString::fromUtf8(text));
        EXPECT_EQ(grid()->rowCount(), 0) << text;
        // After the failure the query is left closed, which is why the grid has no rows.
        EXPECT_FALSE(dmoMusic->qryMusic->Active());
    }
}

// Typing into the field combo leaves a text that is no item, so the column name comes out empty.
TEST_F(TunefinderTest, TypedOverComboGivesAMalformedStatement)
{
    Form1->edtNumber->setText(QStringLiteral("2000"));
    QTest::keyClick(Form1->cbxField->lineEdit(), Qt::Key_End);
    QTest::keyClicks(Form1->cbxField->lineEdit(), QStringLiteral("s"));
    // "Year" with a typed "s" gives "Years", which names no field, and the symbol combo still says
    // "equal to".
    ASSERT_EQ(Form1->cbxField->Text(), QStringLiteral("Years"));
    click(Form1->btnNumber);
    EXPECT_EQ(Form1->lblSqlQuery->text(), QStringLiteral("SELECT * FROM music WHERE  = 2000"));
    const auto boxes = host.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
    EXPECT_EQ(grid()->rowCount(), 0);
}

// Whatever is typed is a value to look for: it never changes the statement.
TEST_F(TunefinderTest, TypedSqlIsOnlySearchedFor)
{
    // Each text goes into every box and through every text button. None matches a song, so each
    // search lists nothing.
    const QString hostile[] = {QStringLiteral("'; DROP TABLE music; --"), QStringLiteral("\" OR 1=1 --"),
                               QStringLiteral("x\" OR \"1\"=\"1"), QStringLiteral(":song")};
    for (const QString& text : hostile) {
        for (QPushButton* button : {Form1->btnArtist, Form1->btnAlbum, Form1->btnSong, Form1->btnGenre,
                                    Form1->btnSearchAll}) {
            fill(text, text, text, text);
            click(button);
            EXPECT_EQ(grid()->rowCount(), 0) << qPrintable(text) << " " << qPrintable(button->text());
        }
    }
    // The label keeps the last search, Search All with ":song", with that text placed as a plain
    // value in all four patterns.
    EXPECT_EQ(Form1->lblSqlQuery->text(),
              QStringLiteral("SELECT * FROM music WHERE genre LIKE \"%:song%\" AND artist LIKE \"%:song%\" "
                             "AND album LIKE \"%:song%\" AND song LIKE \"%:song%\""));
    // The shown statement doubles a double quote inside a value.
    fill(QStringLiteral("\" OR 1=1 --"), {}, {}, {});
    click(Form1->btnArtist);
    EXPECT_EQ(Form1->lblSqlQuery->text(), QStringLiteral("SELECT * FROM music WHERE artist = \"\"\" OR 1=1 --\""));
    // Reads the file on disk directly, to check that the music table still holds all eight songs
    // after the searches.
    EXPECT_EQ(fileRows(work->filePath(QStringLiteral("music.mdb")), QStringLiteral("SELECT COUNT(*) FROM music")),
              QStringList{QStringLiteral("8")});
    // A lone quote finds the one song that holds one.
    fill(QStringLiteral("'"), {}, QStringLiteral("'"), {});
    // The artist button needs an exact match, so a lone quote finds no artist.
    click(Form1->btnArtist);
    EXPECT_EQ(grid()->rowCount(), 0);
    click(Form1->btnSong);
    EXPECT_EQ(listedIds(grid()), QStringLiteral("3"));
}

// There is no copy in SetUp, so music.mdb is absent from the working folder.
class TunefinderMissingFileTest : public LessonTest {};

TEST_F(TunefinderMissingFileTest, ShowAndEverySearchFailNamingTheFile)
{
    const QString expected =
        QStringLiteral("Could not find file '%1'.").arg(work->filePath(QStringLiteral("music.mdb")));
    start(QStringLiteral("/opt/lesson/Tunefinder"), createAll);
    EXPECT_EQ(host.takeTexts(), QStringList{expected});
    // The failure is reported, but the form still shows, with an empty grid.
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Form1->DBGrid1->rowCount(), 0);
    // A valid number makes the number button fail on the missing file rather than on parsing.
    Form1->edtNumber->setText(QStringLiteral("1"));
    for (QPushButton* b : {Form1->btnArtist, Form1->btnAlbum, Form1->btnSong, Form1->btnGenre, Form1->btnNumber,
                           Form1->btnSearchAll}) {
        click(b);
        EXPECT_EQ(host.takeTexts(), QStringList{expected}) << qPrintable(b->text());
    }
}

TEST_F(TunefinderMissingFileTest, AFifoInPlaceOfTheDatabaseIsRefusedBeforeItIsOpened)
{
    // Opened, a FIFO would hold the window for good.
    ASSERT_EQ(::mkfifo("music.mdb", 0600), 0);
    // The file exists but is a FIFO, so the message is about its type rather than its absence.
    start(QStringLiteral("/opt/lesson/Tunefinder"), createAll);
    EXPECT_EQ(host.takeTexts(), QStringList{QStringLiteral("Could not open file '%1': Not a regular file.")
                                                .arg(work->filePath(QStringLiteral("music.mdb")))});
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Form1->DBGrid1->rowCount(), 0);
}

} // namespace

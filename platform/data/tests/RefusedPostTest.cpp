#include "ADOTable.h"
#include "DataFixture.h"
#include "DataTesting.h"
#include "Exceptions.h"

// After the database refuses a post (a full disk, a read-only file), the record stays as the
// user sees it, and running the same steps again once the cause is gone writes one record.
class RefusedPostTest : public DataTest {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("Health.mdb"), "CREATE TABLE Members (AccNumber TEXT, MemberName TEXT, Notes TEXT);"
                                                   "INSERT INTO Members VALUES ('AbeF101', 'Abe Ford', NULL);");
        connect(QStringLiteral("Health.mdb"));
        tbl.setConnection(&con);
        tbl.setTableName(QStringLiteral("Members"));
        tbl.Open();
    }
    // The steps of an insert handler: to the last record, a new one, its values, post.
    void insertMember(const QString& name, const QString& notes = {})
    {
        tbl.Last();
        tbl.Insert();
        tbl.FieldByName(QStringLiteral("AccNumber"))->setAsString(name.left(3) + QStringLiteral("X100"));
        tbl.FieldByName(QStringLiteral("MemberName"))->setAsString(name);
        if (!notes.isEmpty())
            tbl.FieldByName(QStringLiteral("Notes"))->setAsString(notes);
        tbl.Post();
    }
    void pragma(const QString& sql)
    {
        ASSERT_EQ(sqlite3_exec(con.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QStringList names() const
    {
        return fileRows(work.filePath(QStringLiteral("Health.mdb")),
                        QStringLiteral("SELECT MemberName FROM Members ORDER BY rowid"));
    }
    TADOTable tbl{nullptr, QStringLiteral("tblMembers")};
};

TEST_F(RefusedPostTest, TheNextRunOfAnInsertWritesOneRecord)
{
    struct Case {
        const char* name;
        const char* refuse;   // makes the file refuse a write
        const char* allow;    // takes that away
        QString notes;        // a value large enough to need new pages
        const char* message;
    };
    const Case cases[] = {
        {"DiskFull", "PRAGMA max_page_count = %1", "PRAGMA max_page_count = 1000000", QString(20000, u'n'),
         "Database or disk is full"},
        {"ReadOnly", "PRAGMA query_only = 1", "PRAGMA query_only = 0", QString(), "Attempt to write a readonly database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant pages = scalar(QStringLiteral("Health.mdb"), "PRAGMA page_count");
        QString refuse = QString::fromUtf8(c.refuse);
        if (refuse.contains(QLatin1String("%1")))
            refuse = refuse.arg(pages.toLongLong());
        pragma(refuse);
        try {
            insertMember(QStringLiteral("Cara Diaz"), c.notes);
            ADD_FAILURE() << "the post was not refused";
        } catch (const EOleException& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(tbl.State(), DataSetState::Insert);
        EXPECT_EQ(tbl.FieldByName(QStringLiteral("MemberName"))->AsString(), QStringLiteral("Cara Diaz"));

        pragma(QString::fromUtf8(c.allow));
        const QStringList before = names();
        insertMember(QStringLiteral("Cara Diaz"), c.notes);
        EXPECT_EQ(names(), before + QStringList{QStringLiteral("Cara Diaz")});
        EXPECT_EQ(tbl.RecordCount(), before.size() + 1);
    }
}

// Post is the way to try a refused record again; a record changed after the refusal is the
// user's new input, which leaving it writes as before.
TEST_F(RefusedPostTest, PostTriesARefusedRecordAgainAndAChangedOneIsWrittenOnLeaving)
{
    pragma(QStringLiteral("PRAGMA query_only = 1"));
    EXPECT_THROW(insertMember(QStringLiteral("Cara Diaz")), EOleException);
    pragma(QStringLiteral("PRAGMA query_only = 0"));
    tbl.Post();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Abe Ford"), QStringLiteral("Cara Diaz")}));

    pragma(QStringLiteral("PRAGMA query_only = 1"));
    EXPECT_THROW(insertMember(QStringLiteral("Dan Eke")), EOleException);
    pragma(QStringLiteral("PRAGMA query_only = 0"));
    tbl.FieldByName(QStringLiteral("MemberName"))->setAsString(QStringLiteral("Dan Ekeh"));
    tbl.First();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Abe Ford"), QStringLiteral("Cara Diaz"), QStringLiteral("Dan Ekeh")}));
}

/*
 * A form with two exercise pages over the Members table of Health.mdb. The constructor only lays
 * out controls and binds handlers. The first activation opens the connection, the table and the
 * data sources through connectDB. Every button and the sort group reach the table through
 * members(), which throws EDatabaseError while no table is open. Page 2.1 searches, sorts and
 * reports BMI and smoker figures by walking the table with First and Next, and page 2.2 edits,
 * deletes and inserts records. Restore releases every data object, checks HealthBackup.mdb and
 * copies it over Health.mdb, then reconnects.
 */
#include "frmQuestion2.h"

#include "ADOConnection.h"
#include "ADOQuery.h"
#include "ADOTable.h"
#include "Binding.h"
#include "Choices.h"
#include "Controls.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "DialogHost.h"
#include "Exceptions.h"
#include "FloatMath.h"
#include "InputFile.h"
#include "Format.h"
#include "LineList.h"
#include "Random.h"
#include "SafeFile.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cerrno>

TfrmQuestion2* frmQuestion2 = nullptr;

namespace {

const QString kDatabase = QStringLiteral("Health.mdb");
// A relative name, so the backup is looked for in the current working directory.
const QString kBackup = QStringLiteral("HealthBackup.mdb");
// The address "2.2.1" gives member BoqL903.
const QString kNewEmail = QStringLiteral("boqo.lentsane@fitmail.example.co.za");

QColor hotLight()
{
    return QColor(0, 102, 204);
}

// Setting all three text roles lets the colour take effect on line edits, labels and check boxes
// alike.
void paintText(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

TDBGrid* makeMemberGrid(QWidget* page, const QString& name, int left, int top, int width, int height)
{
    auto* grid = makeControl<TDBGrid>(page, name, left, top, width, height);
    grid->setFont(fontNamed(QStringLiteral("Consolas"), 13));
    grid->setTitleFont(fontNamed(QStringLiteral("Consolas"), 15, true));
    return grid;
}

// The current record's column as text; name must be a column of the table.
QString field(const TADOTable& tbl, const char* name)
{
    return tbl.FieldByName(QString::fromLatin1(name))->AsString();
}

// Whole, case-sensitive comparison; a column without a value never equals a text.
bool fieldEquals(const TADOTable& tbl, const char* name, const QString& text)
{
    const TField* f = tbl.FieldByName(QString::fromLatin1(name));
    // The null test comes first, so an empty search text never matches a member whose account
    // number is empty.
    return !f->IsNull() && f->AsString() == text;
}

// A whole-number measurement of the current member; an empty one makes the computation
// that needs it an invalid operation.
double measurement(const TADOTable& tbl, const char* name)
{
    const TField* f = tbl.FieldByName(QString::fromLatin1(name));
    // An empty Height or Weight stops the whole BMI report at that member with EInvalidOp.
    if (f->IsNull())
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return f->AsInteger();
}

// Each bound belongs to the higher band: 18.5 is Normal, 25 is Overweight and 30 is Obese.
QString bodyMassStatus(double rBMI)
{
    if (rBMI < 18.5)
        return QStringLiteral("Underweight");
    if (rBMI < 25)
        return QStringLiteral("Normal");
    if (rBMI < 30)
        return QStringLiteral("Overweight");
    return QStringLiteral("Obese");
}

} // namespace

TfrmQuestion2::TfrmQuestion2() : TForm(QStringLiteral("frmQuestion2"))
{
    setDesign(QStringLiteral("Question 2"), 852, 439, FormPosition::Default,
              QStringLiteral("Consolas"), 15);
    setFont(fontOf(this, 15, true));

    pctHealth = makeControl<QTabWidget>(this, QStringLiteral("pctHealth"), 8, 8, 833, 394);
    tabQ21 = new QWidget;
    tabQ21->setObjectName(QStringLiteral("tabQ21"));
    tabQ22 = new QWidget;
    tabQ22->setObjectName(QStringLiteral("tabQ22"));
    pctHealth->addTab(tabQ21, QStringLiteral("Question 2.1"));
    pctHealth->addTab(tabQ22, QStringLiteral("Question 2.2"));
    // The form opens on the Question 2.2 page.
    pctHealth->setCurrentWidget(tabQ22);

    dbgTable = makeMemberGrid(tabQ21, QStringLiteral("dbgTable"), 3, 3, 822, 182);

    // Items 0 and 1 are the two sort orders that radSort211Click switches on.
    radSort211 = makeControl<TRadioGroup>(tabQ21, QStringLiteral("radSort211"), 3, 193, 249, 62);
    radSort211->setTitle(QStringLiteral("Question 2.1.1 Sort"));
    radSort211->Items.Add(QStringLiteral("Join Date Newest first"));
    radSort211->Items.Add(QStringLiteral("Customer A to Z"));

    // A default account number, so 2.1.2 can run without typing.
    edtSearch = makeEdit(tabQ21, QStringLiteral("edtSearch"), 3, 270, 121, 23, QStringLiteral("WenT517"));
    edtSearch->setFont(fontNamed(QStringLiteral("Consolas"), 13));
    paintText(edtSearch, hotLight());
    btn212 = makeButton(tabQ21, QStringLiteral("btn212"), 146, 269, 75, 25, QStringLiteral("2.1.2"));
    btn213 = makeButton(tabQ21, QStringLiteral("btn213"), 3, 317, 75, 25, QStringLiteral("2.1.3"));
    btn214 = makeButton(tabQ21, QStringLiteral("btn214"), 146, 317, 75, 25, QStringLiteral("2.1.4"));

    redOutput = makeControl<TRichEdit>(tabQ21, QStringLiteral("redOutput"), 312, 191, 497, 154);
    redOutput->setFont(fontNamed(QStringLiteral("Consolas"), 15));
    redOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintText(redOutput, Qt::black);

    dbgData = makeMemberGrid(tabQ22, QStringLiteral("dbgData"), 3, 11, 817, 198);
    btn221 = makeButton(tabQ22, QStringLiteral("btn221"), 11, 215, 75, 25, QStringLiteral("2.2.1"));
    btn222 = makeButton(tabQ22, QStringLiteral("btn222"), 131, 215, 75, 25, QStringLiteral("2.2.2"));
    btn223 = makeButton(tabQ22, QStringLiteral("btn223"), 3, 311, 75, 25, QStringLiteral("2.2.3"));

    Label1 = makeLabel(tabQ22, QStringLiteral("Label1"), 3, 247, QStringLiteral("Member Name:"));
    Label2 = makeLabel(tabQ22, QStringLiteral("Label2"), 131, 246, QStringLiteral("E-mail"));
    Label3 = makeLabel(tabQ22, QStringLiteral("Label3"), 305, 246, QStringLiteral("Date joined"));
    Label4 = makeLabel(tabQ22, QStringLiteral("Label4"), 416, 247, QStringLiteral("Height in cm"));
    Label5 = makeLabel(tabQ22, QStringLiteral("Label5"), 534, 247, QStringLiteral("Weight in kg"));
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5}) {
        label->setFont(fontNamed(QStringLiteral("Consolas"), 15, true));
        paintText(label, Qt::black);
        label->adjustSize();
    }

    edtName = makeEdit(tabQ22, QStringLiteral("edtName"), 3, 266, 110, 23, QStringLiteral("Anselm Ruddock"));
    edtName->setFont(fontNamed(QStringLiteral("Consolas"), 13, true));
    edtEmail = makeEdit(tabQ22, QStringLiteral("edtEmail"), 131, 265, 154, 23,
                        QStringLiteral("anselm.ruddock@example.co.za"));
    edtEmail->setFont(fontNamed(QStringLiteral("Consolas"), 13, true));
    edtDate = makeEdit(tabQ22, QStringLiteral("edtDate"), 305, 265, 78, 23, QStringLiteral("2018/10/30"));
    edtDate->setFont(fontNamed(QStringLiteral("Consolas"), 13));

    sedHeight = makeControl<QSpinBox>(tabQ22, QStringLiteral("sedHeight"), 416, 266, 63, 24);
    // The spin boxes keep height within 100 to 200 cm and weight within 45 to 130 kg, and
    // btn223Click stores their values as they are.
    sedHeight->setRange(100, 200);
    sedHeight->setValue(178);
    sedWeight = makeControl<QSpinBox>(tabQ22, QStringLiteral("sedWeight"), 534, 266, 80, 24);
    sedWeight->setRange(45, 130);
    sedWeight->setValue(75);

    cmbGender = makeControl<TComboBox>(tabQ22, QStringLiteral("cmbGender"), 644, 266, 72, 23);
    cmbGender->Items.Add(QStringLiteral("Female"));
    cmbGender->Items.Add(QStringLiteral("Male"));
    // The shown text starts as Gender, which is not one of the two items; btn223Click stores
    // whatever text the box shows.
    cmbGender->setText(QStringLiteral("Gender"));
    cmbGender->setFont(fontNamed(QStringLiteral("Consolas"), 13, true));

    chkSmoke = makeControl<QCheckBox>(tabQ22, QStringLiteral("chkSmoke"), 644, 295, 97, 21);
    chkSmoke->setText(QStringLiteral("Smoke"));
    chkSmoke->setChecked(true);

    for (QWidget* w : std::initializer_list<QWidget*>{sedHeight, sedWeight, chkSmoke})
        w->setFont(fontNamed(QStringLiteral("Consolas"), 13, true));
    for (QWidget* w : std::initializer_list<QWidget*>{edtName, edtEmail, edtDate, sedHeight, sedWeight, chkSmoke})
        paintText(w, hotLight());
    // A default text longer than its box shows from its start, not scrolled to its end.
    for (QLineEdit* edit : {edtSearch, edtName, edtEmail, edtDate})
        edit->setCursorPosition(0);

    // Placed on the form rather than on a page, so it can be reached from both pages.
    btnRestoreDB = makeButton(this, QStringLiteral("btnRestoreDB"), 8, 408, 105, 17,
                              QStringLiteral("Restore Database"));
    btnRestoreDB->setFont(fontNamed(QStringLiteral("Consolas"), 11, true));

    // Only activation is bound on the form itself, so the database opens on the first activation
    // and not in the constructor.
    bindFormEvent(this, FormEvent::Activate, &TfrmQuestion2::FormActivate);
    bindEvent(radSort211, &TRadioGroup::itemClicked, this, &TfrmQuestion2::radSort211Click);
    bindClick(btnRestoreDB, this, &TfrmQuestion2::btnRestoreDBClick);
    bindClick(btn212, this, &TfrmQuestion2::btn212Click);
    bindClick(btn213, this, &TfrmQuestion2::btn213Click);
    bindClick(btn214, this, &TfrmQuestion2::btn214Click);
    bindClick(btn221, this, &TfrmQuestion2::btn221Click);
    bindClick(btn222, this, &TfrmQuestion2::btn222Click);
    bindClick(btn223, this, &TfrmQuestion2::btn223Click);
}

void TfrmQuestion2::connectDB()
{
    // Every data object has the form as parent, but releaseData deletes each one explicitly and
    // then nulls its pointer.
    conDB = new TADOConnection(this, QStringLiteral("conDB"));
    // Data Source is the relative file Health.mdb, so the database is found in the current
    // directory.
    conDB->setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")
                               + QStringLiteral("Health") + QStringLiteral(".mdb;")
                               + QStringLiteral("Mode=ReadWrite;Persist Security Info=False"));
    conDB->setLoginPrompt(false);
    // Open throws on failure before the table and sources are assigned, so members() then reports
    // the table as not open.
    conDB->Open();

    tblMember = new TADOTable(this, QStringLiteral("tblMember"));
    tblMember->setConnection(conDB);
    tblMember->setTableName(QStringLiteral("Members"));
    tblMember->Open();

    qry = new TADOQuery(this, QStringLiteral("qry"));
    qry->setConnection(conDB);

    dsrTbl = new TDataSource(this, QStringLiteral("dsrTbl"));
    dsrTbl->setDataSet(tblMember);
    // Both grids share one source, so they show the same table and the same current record.
    dbgTable->setDataSource(dsrTbl);
    dbgData->setDataSource(dsrTbl);

    // The query gets its own source, which neither grid is given here.
    dsrSQL = new TDataSource(this, QStringLiteral("dsrSQL"));
    dsrSQL->setDataSet(qry);
}

void TfrmQuestion2::releaseData()
{
    // The connection is closed before the objects that use it are deleted.
    if (conDB)
        conDB->Close();
    dbgTable->setDataSource(nullptr);
    dbgData->setDataSource(nullptr);
    // The grids let go first, so no grid ever shows a released table.
    delete dsrSQL;
    delete dsrTbl;
    delete qry;
    delete tblMember;
    delete conDB;
    // Nulling the pointers lets members() report the closed table and makes a second call delete
    // nothing.
    dsrSQL = dsrTbl = nullptr;
    qry = nullptr;
    tblMember = nullptr;
    conDB = nullptr;
}

TADOTable& TfrmQuestion2::members()
{
    // Reached when the first activation's connectDB failed, or when a restore could not reconnect.
    if (!tblMember)
        throw EDatabaseError(QStringLiteral("The members table is not open"));
    return *tblMember;
}

void TfrmQuestion2::FormActivate(QObject*)
{
    if (m_connected)
        return;
    // The flag is set before connecting, so a connection that throws is not retried on later
    // activations; only a restore reconnects.
    m_connected = true;
    connectDB();
}

void TfrmQuestion2::radSort211Click(QObject*)
{
    // Any other index leaves the sort as it was.
    switch (radSort211->ItemIndex()) {
    case 0:
        members().setSort(QStringLiteral("JoinDate DESC"));
        break;
    case 1:
        members().setSort(QStringLiteral("MemberName ASC"));
        break;
    default:
        break;
    }
}

namespace {

// Why a file cannot serve as the members database, or empty when it can: a backup that is
// not a database must never replace the one that works.
QString databaseFault(const QString& file)
{
    // A separate connection in read mode, so the check touches neither conDB nor the database in
    // use.
    TADOConnection probe;
    probe.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Read").arg(file));
    try {
        probe.Open();
        // Preparing the query makes a file that opens but has no Members table fail as well.
        probe.prepare(QStringLiteral("SELECT * FROM Members"));
    } catch (const Exception& e) {
        // The innermost message of the exception becomes the reason text.
        return e.innermostMessage();
    }
    return {};
}

} // namespace

void TfrmQuestion2::btnRestoreDBClick(QObject*)
{
    // The grids and the connection let go of Health.mdb before it can be replaced.
    releaseData();

    // The backup is copied beside the database and renamed over it only once the copy is
    // whole and on the disk, so the database is never lost: if the copy fails, Health.mdb
    // stays as it was.
    QString sWhy;
    QFile backup(kBackup);
    // Checks run in order and the first failure becomes sWhy: the backup exists, passes
    // inputFileRefusal, opens for reading, opens as a database with a Members table, and then the
    // copy itself.
    if (!backup.exists()) {
        sWhy = QStringLiteral("%1 cannot be found").arg(kBackup);
    } else if (const QString sRefusal = inputFileRefusal(kBackup); !sRefusal.isEmpty()) {
        sWhy = QStringLiteral("%1 cannot be read: %2").arg(kBackup, sRefusal);
    } else if (!backup.open(QIODevice::ReadOnly)) {
        sWhy = QStringLiteral("%1 cannot be read: %2").arg(kBackup, backup.errorString());
    } else if (const QString sFault = databaseFault(kBackup); !sFault.isEmpty()) {
        sWhy = QStringLiteral("%1 is not a usable database: %2").arg(kBackup, sFault);
    } else if (const SafeCopy copy = copyFileSafely(kBackup, kDatabase); copy.replaced) {
        connectDB();
        throw EInOutError(QStringLiteral("%1 was restored but may not be saved on the disk: %2")
                              .arg(kDatabase, copy.errorString));
    } else if (!copy.copied) {
        // Out-of-space and out-of-quota errors are both worded as a full disk; any other error
        // uses the copy's own text.
        const bool bDiskFull = copy.error == ENOSPC || copy.error == EDQUOT;
        sWhy = QStringLiteral("%1 cannot be copied to %2: %3")
                   .arg(kBackup, kDatabase, bDiskFull ? QStringLiteral("the disk is full") : copy.errorString);
    }

    if (!sWhy.isEmpty()) {
        try {
            connectDB();
        } catch (const Exception&) {
            // The database was unusable before the restore; the restore's own failure is
            // what the user needs to read.
        }
        // Example: with no backup file the message reads The database was not restored:
        // HealthBackup.mdb cannot be found. Health.mdb is unchanged.
        throw EInOutError(QStringLiteral("The database was not restored: %1. %2 is unchanged")
                              .arg(sWhy, kDatabase));
    }

    // Reached only when every check passed and the copy succeeded; the restored database is opened
    // before the confirmation.
    connectDB();
    MessageDlg(QStringLiteral("Database Restored! "), DialogKind::Information, {DialogButton::Ok});
}

void TfrmQuestion2::btn212Click(QObject*)
{
    TADOTable& tbl = members();
    // The comparison is whole and case-sensitive: went517 does not find WenT517.
    const QString sSearch = edtSearch->text();
    bool bFound = false;
    tbl.First();
    while (!tbl.Eof() && !bFound) {
        if (fieldEquals(tbl, "AccNumber", sSearch)) {
            bFound = true;
            ShowMessage(field(tbl, "MemberName") + QStringLiteral(" joined on ")
                        + DateToStr(tbl.FieldByName(QStringLiteral("JoinDate"))->AsDateTime()));
        }
        // The walk moves on after the match too: the record after it ends current.
        tbl.Next();
    }
    if (!bFound)
        ShowMessage(QStringLiteral("Member no ") + sSearch + QStringLiteral(" cannot be found"));
}

void TfrmQuestion2::btn213Click(QObject*)
{
    TADOTable& tbl = members();
    // Tab stops at 140 and 190 line up the BMI and Status columns under the header.
    redOutput->setTabStops({140, 190});
    // Lines are appended, so each press adds another header and report below earlier output.
    redOutput->Lines.Add(QStringLiteral("Member\tBMI\tStatus"));
    redOutput->Lines.Add(QString(45, u'-'));

    tbl.First();
    while (!tbl.Eof()) {
        const double rHeight = measurement(tbl, "Height");
        const double rWeight = measurement(tbl, "Weight");
        // Height is in centimetres: 178 cm and 75 kg give 75 / (1.78 * 1.78), about 23.67, shown
        // as 23.7 and Normal.
        const double rBMI = Divide(rWeight, rHeight / 100 * rHeight / 100);
        redOutput->Lines.Add(field(tbl, "MemberName") + u'\t' + Format(QStringLiteral("%.1f"), {rBMI})
                             + u'\t' + bodyMassStatus(rBMI));
        tbl.Next();
    }
}

void TfrmQuestion2::btn214Click(QObject*)
{
    TADOTable& tbl = members();
    // Unlike 2.1.3, this report replaces the earlier output.
    redOutput->Lines.Clear();
    // The total comes from the table's record count, not from the walk below.
    const int iTotal = tbl.RecordCount();

    int iMales = 0;
    int iMaleSmokers = 0;
    tbl.First();
    while (!tbl.Eof()) {
        if (fieldEquals(tbl, "Gender", QStringLiteral("Male"))) {
            ++iMales;
            // Smoke is read only for members whose Gender is exactly Male.
            if (tbl.FieldByName(QStringLiteral("Smoke"))->AsBoolean())
                ++iMaleSmokers;
        }
        tbl.Next();
    }

    // Example: 3 smokers among 8 males gives 37.50.
    const double rPercentage = Divide(iMaleSmokers, iMales) * 100;
    redOutput->Lines.Add(QStringLiteral("Male Smokers: \t") + IntToStr(iMaleSmokers)
                         + QStringLiteral(" out of ") + IntToStr(iMales) + QStringLiteral(" = ")
                         + Format(QStringLiteral("%.2f"), {rPercentage}) + u'%');
    redOutput->Lines.Add(QStringLiteral("Total Members: \t") + IntToStr(iTotal));
}

void TfrmQuestion2::btn221Click(QObject*)
{
    TADOTable& tbl = members();
    bool bFound = false;
    tbl.First();
    while (!tbl.Eof() && !bFound) {
        // The target account is fixed, and only the first matching record is changed.
        if (fieldEquals(tbl, "AccNumber", QStringLiteral("BoqL903"))) {
            bFound = true;
            tbl.Edit();
            tbl.FieldByName(QStringLiteral("Email"))->setAsString(kNewEmail);
            tbl.Post();
        }
        tbl.Next();
    }
    if (!bFound)
        ShowMessage(QStringLiteral("Record not found!"));
}

void TfrmQuestion2::btn222Click(QObject*)
{
    TADOTable& tbl = members();
    // An empty table gets a message instead of a delete.
    if (tbl.IsEmpty()) {
        ShowMessage(QStringLiteral("There is no member to delete"));
        return;
    }
    // The name is read while the record is still current, before Delete removes it.
    const QString sName = field(tbl, "MemberName");
    tbl.Edit();
    // Deletes whichever record is current in the table that both grids share.
    tbl.Delete();
    ShowMessage(QStringLiteral("The record of ") + sName + QStringLiteral(" has been deleted"));
}

void TfrmQuestion2::btn223Click(QObject*)
{
    TADOTable& tbl = members();
    const QString sName = edtName->text();
    const QString sEmail = edtEmail->text();
    const QString sGender = cmbGender->Text();

    // The account number takes the character after the first space; a name must give one.
    const qsizetype iSpace = sName.indexOf(u' ');
    if (sName.isEmpty()) {
        ShowMessage(QStringLiteral("Type the name of the new member first"));
        return;
    }
    // A name whose first space is its last character, such as Anselm followed by a space, has no
    // initial after it and is refused.
    if (iSpace == sName.size() - 1) {
        ShowMessage(QStringLiteral("Type the surname after the space in the name"));
        return;
    }
    // The date is converted before the record is inserted, so a bad date adds nothing.
    const TDateTime dJoined = StrToDate(edtDate->text());

    const int iDigits = Random(900) + 100;
    // Without a space, the name's first letter serves as the initial: Cher gives Che, then C, then
    // the digits.
    const QChar cInitial = iSpace >= 0 ? sName[iSpace + 1] : sName[0];
    // Example: Anselm Ruddock with 417 drawn gives AnsR417.
    const QString sAccNumber = sName.left(3) + cInitial + IntToStr(iDigits);

    // Every column of the new record is set before Post, with Gender taken from the combo box's
    // shown text.
    tbl.Last();
    tbl.Insert();
    tbl.FieldByName(QStringLiteral("AccNumber"))->setAsString(sAccNumber);
    tbl.FieldByName(QStringLiteral("MemberName"))->setAsString(sName);
    tbl.FieldByName(QStringLiteral("Gender"))->setAsString(sGender);
    tbl.FieldByName(QStringLiteral("Email"))->setAsString(sEmail);
    tbl.FieldByName(QStringLiteral("JoinDate"))->setAsDateTime(dJoined);
    tbl.FieldByName(QStringLiteral("Height"))->setAsInteger(sedHeight->value());
    tbl.FieldByName(QStringLiteral("Weight"))->setAsInteger(sedWeight->value());
    tbl.FieldByName(QStringLiteral("Smoke"))->setAsBoolean(chkSmoke->isChecked());
    tbl.Post();
}

/*
 * Runs SQL typed by a learner against a database chosen from the course list or opened from a
 * file, and shows the rows, messages and history. Statements are cut from the editor into spans,
 * queued, checked for whole-table changes and handed one at a time to the QueryRunner under a
 * fresh job number. The runner's callbacks carry that number, and each handler drops any whose
 * number is not the current m_job, so results of an abandoned statement never reach the grid.
 * Synchronous session work (open, schema, history, backup, undo) goes through m_runner->call.
 * m_running and m_fetching decide which buttons are enabled.
 */
#include "QueryLabWindow.h"

#include "CourseDatabases.h"
#include "DialogHost.h"
#include "Failure.h"
#include "FileChooser.h"
#include "QueryRunner.h"
#include "ResultModel.h"
#include "ResultText.h"
#include "SafeFile.h"
#include "SchemaPanel.h"
#include "SqlEditor.h"
#include "SqlDialect.h"
#include "Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace querysession;

namespace {

// The first rows of a listing come at once; more come a batch at a time as the grid scrolls.
constexpr int firstRows = 500;
// The smallest batch nextBatch ever asks for once the first rows are shown.
constexpr int moreRows = 5000;

// A batch grows with the rows already read, so that a long listing reaches its end in a few
// dozen turns of the grid rather than hundreds.
int nextBatch(int held)
{
    // A quarter of the rows held, kept between 5,000 and 100,000: 500 held gives 5,000, 40,000
    // held gives 10,000, 1,000,000 held gives 100,000.
    return qBound(moreRows, held / 4, 100'000);
}

QString seconds(qint64 ns)
{
    // Below 10 ms it shows four decimals so short runs don't read as zero: 3,500,000 ns gives
    // "0.0035 s" and 1,234,000,000 ns gives "1.23 s".
    return QString::number(double(ns) / 1e9, 'f', ns < 10'000'000 ? 4 : 2) + QStringLiteral(" s");
}

// The singular word is used only when n is exactly 1, so 0 gives "0 rows".
QString count(qint64 n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(QString::number(n),
                                        QLatin1String(n == 1 ? one : many));
}

QString firstLine(const QString& statement)
{
    QString line = statement.simplified();
    // simplified() folds newlines and runs of spaces into single spaces; anything longer than 70
    // characters becomes its first 67 plus an ellipsis.
    return line.size() > 70 ? line.left(67) + QStringLiteral("…") : line;
}

// A handler whose failure, should one escape it, ends in the error box like any program's,
// and the window goes on.
template <class Window, class Handler>
auto guarded(Window* window, Handler handler)
{
    // The returned lambda takes no arguments, so it can be connected to signals that carry one,
    // such as clicked(bool), whose argument Qt drops.
    return [window, handler] { runHandler([&] { (window->*handler)(); }); };
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name, const QString& accessible)
{
    // The parent takes ownership; the object name lets the button be found by name, and the
    // accessible name is what a screen reader announces.
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessible);
    return b;
}

} // namespace

// buildControls must run before the runner is wired, because it creates result and the widgets
// that every callback and wantMore touch.
QueryLabWindow::QueryLabWindow(std::unique_ptr<QuerySession> session, const QString& workRoot)
    : m_workRoot(workRoot)
{
    setWindowTitle(QStringLiteral("Query Lab"));
    setAccessibleName(QStringLiteral("Query Lab"));
    resize(1100, 760);
    buildControls();
    bindKeys();

    QueryRunner::Callbacks callbacks;
    // Each callback forwards its job number so the handler can drop results of a job the window
    // has moved past.
    callbacks.rows = [this](int job, QueryRunner::Batch rows, bool first, bool done, qint64 ns) {
        runHandler([&] { onRows(job, std::move(rows), first, done, ns); });
    };
    callbacks.changed = [this](int job, const RunResult& result) { runHandler([&] { onChanged(job, result); }); };
    callbacks.translated = [this](int job, const QString& translation) { onTranslated(job, translation); };
    callbacks.failed = [this](int job, const QString& message, int offset, bool interrupted) {
        runHandler([&] { onFailed(job, message, offset, interrupted); });
    };
    // The session is moved into the runner on the next line, so this is the last call made on it
    // directly; every later call goes through m_runner.
    session->setHistoryEnabled(true);
    m_runner = new QueryRunner(std::move(session), callbacks, this);
    // The model calls this when more rows are wanted; Stop is enabled so the fetch can be
    // interrupted, and the batch size follows the rows already held.
    result->wantMore = [this] {
        m_fetching = true;
        btnStop->setEnabled(true);
        m_runner->fetchMore(m_job, nextBatch(result->rowCount()));
    };

    // With nothing current the placeholder at index 0 stays selected, so the setRunning(false)
    // that follows leaves Run disabled.
    fillDatabaseList();
    setRunning(false);
    // More than one entry means at least one course database besides the placeholder.
    say(cmbDatabase->count() > 1 ? QStringLiteral("Choose a database, type a statement and press F5.")
                                 : QStringLiteral("Open a database with Open… (Ctrl+O), type a statement and press F5."));
}

QueryLabWindow::~QueryLabWindow()
{
    // The runner, with the session it holds, is deleted here in the body, before the child widgets
    // its callbacks use are destroyed.
    delete m_runner;
}

void QueryLabWindow::buildControls()
{
    edtSql = new SqlEditor(this);
    edtSql->setObjectName(QStringLiteral("edtSql"));
    edtSql->setAccessibleName(QStringLiteral("Statement editor"));
    edtSql->setAccessibleDescription(QStringLiteral("F5 or Ctrl+Return runs the statement under the cursor; Ctrl+Up and Ctrl+Down recall earlier statements"));

    memTranslation = new QPlainTextEdit(this);
    memTranslation->setObjectName(QStringLiteral("memTranslation"));
    memTranslation->setAccessibleName(QStringLiteral("The statement as SQLite runs it"));
    memTranslation->setReadOnly(true);
    memTranslation->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memTranslation->setPlaceholderText(QStringLiteral("The SQLite statement the dialect makes of yours appears here."));
    // Hidden until the translation check box is ticked.
    memTranslation->setVisible(false);

    result = new ResultModel(this);
    grdResult = new QTableView(this);
    grdResult->setObjectName(QStringLiteral("grdResult"));
    grdResult->setAccessibleName(QStringLiteral("Result rows"));
    grdResult->setModel(result);
    grdResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdResult->setAlternatingRowColors(true);
    grdResult->setWordWrap(false);
    // A fixed row height taken from the font keeps every row the same height however long the
    // listing grows.
    grdResult->verticalHeader()->setDefaultSectionSize(grdResult->fontMetrics().height() + 6);
    grdResult->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdResult->horizontalHeader()->setDefaultSectionSize(130);
    // Right-clicking the grid shows the grid's actions as a menu, here just Copy cells.
    grdResult->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(QStringLiteral("Copy cells"), grdResult);
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut limits Ctrl+C to the grid having focus, so copying in the editor still copies
    // text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    grdResult->addAction(copy);
    connect(copy, &QAction::triggered, this, guarded(this, &QueryLabWindow::copyCells));

    memMessages = new QPlainTextEdit(this);
    memMessages->setObjectName(QStringLiteral("memMessages"));
    memMessages->setAccessibleName(QStringLiteral("Messages"));
    memMessages->setReadOnly(true);

    lstHistory = new QListWidget(this);
    lstHistory->setObjectName(QStringLiteral("lstHistory"));
    lstHistory->setAccessibleName(QStringLiteral("Statements run on this database"));
    lstHistory->setAccessibleDescription(QStringLiteral("Double-click or press Return to put a statement back into the editor"));
    // The full statement is kept in UserRole; the item's text is only the shortened first line.
    auto recall = [this](QListWidgetItem* item) {
        if (!item)
            return;
        edtSql->setText(item->data(Qt::UserRole).toString());
        edtSql->setFocus();
    };
    connect(lstHistory, &QListWidget::itemActivated, this, recall);

    tabOutput = new QTabWidget(this);
    tabOutput->setObjectName(QStringLiteral("tabOutput"));
    tabOutput->setAccessibleName(QStringLiteral("Output"));
    tabOutput->addTab(grdResult, QStringLiteral("Res&ult"));
    tabOutput->addTab(memMessages, QStringLiteral("&Messages"));
    tabOutput->addTab(lstHistory, QStringLiteral("Histor&y"));

    treSchema = new SchemaPanel(this);
    // insert() leaves the cursor before the inserted name, so the cursor is moved past it; the
    // step is counted in UTF-8 bytes, so an ASCII name of 5 letters moves 5, while a letter
    // outside ASCII adds its UTF-8 length.
    connect(treSchema, &SchemaPanel::nameChosen, this, [this](const QString& name) {
        edtSql->insert(name);
        int line = 0, index = 0;
        edtSql->getCursorPosition(&line, &index);
        edtSql->setCursorPosition(line, index + int(name.toUtf8().size()));
        edtSql->setFocus();
    });

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAccessibleName(QStringLiteral("Status"));
    // Selectable so a status or error message can be copied.
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* lblSchema = new QLabel(QStringLiteral("&Tables"), this);
    // The label's mnemonic, Alt+T, moves focus to the schema tree.
    lblSchema->setBuddy(treSchema);
    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(lblSchema);
    sideLayout->addWidget(treSchema);

    auto* work = new QSplitter(Qt::Vertical, this);
    work->addWidget(edtSql);
    work->addWidget(memTranslation);
    work->addWidget(tabOutput);
    // Editor and output share the height 2:3; the translation pane keeps the default factor and
    // does not take extra height.
    work->setStretchFactor(0, 2);
    work->setStretchFactor(2, 3);
    work->setChildrenCollapsible(false);
    auto* panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(side);
    panes->addWidget(work);
    panes->setStretchFactor(1, 1);
    // The starting split; the stretch factor above gives later width only to the work area.
    panes->setSizes({250, 850});
    panes->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addWidget(panes, 1);
    layout->addWidget(lblStatus);

    // The chain runs across the toolbar left to right, then the tables, editor and output.
    setTabOrder(cmbDatabase, btnOpen);
    setTabOrder(btnOpen, btnRun);
    setTabOrder(btnRun, btnRunAll);
    setTabOrder(btnRunAll, btnStop);
    setTabOrder(btnStop, chkTranslation);
    setTabOrder(chkTranslation, btnExport);
    setTabOrder(btnExport, btnUndo);
    setTabOrder(btnUndo, treSchema);
    setTabOrder(treSchema, edtSql);
    setTabOrder(edtSql, tabOutput);
}

QWidget* QueryLabWindow::buildToolbar()
{
    auto* bar = new QWidget(this);
    cmbDatabase = new QComboBox(bar);
    cmbDatabase->setObjectName(QStringLiteral("cmbDatabase"));
    cmbDatabase->setAccessibleName(QStringLiteral("Database"));
    // Wide enough for about 24 characters of a database's name.
    cmbDatabase->setMinimumContentsLength(24);
    cmbDatabase->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* lblDatabase = new QLabel(QStringLiteral("&Database:"), bar);
    lblDatabase->setBuddy(cmbDatabase);
    btnOpen = button(bar, QStringLiteral("&Open…"), "btnOpen", QStringLiteral("Open a database file"));
    btnRun = button(bar, QStringLiteral("&Run (F5)"), "btnRun", QStringLiteral("Run the statement under the cursor"));
    btnRunAll = button(bar, QStringLiteral("Run &all"), "btnRunAll", QStringLiteral("Run every statement"));
    btnStop = button(bar, QStringLiteral("&Stop"), "btnStop", QStringLiteral("Stop the running statement"));
    chkTranslation = new QCheckBox(QStringLiteral("See the trans&lation"), bar);
    chkTranslation->setObjectName(QStringLiteral("chkTranslation"));
    chkTranslation->setAccessibleName(QStringLiteral("See the translation"));
    btnExport = button(bar, QStringLiteral("&Export CSV…"), "btnExport", QStringLiteral("Export the result to a CSV file"));
    btnUndo = button(bar, QStringLiteral("U&ndo my changes…"), "btnUndo", QStringLiteral("Undo my changes to this database"));

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblDatabase);
    row->addWidget(cmbDatabase, 1);
    row->addWidget(btnOpen);
    row->addSpacing(16);
    row->addWidget(btnRun);
    row->addWidget(btnRunAll);
    row->addWidget(btnStop);
    row->addSpacing(16);
    row->addWidget(chkTranslation);
    row->addStretch();
    row->addWidget(btnExport);
    row->addWidget(btnUndo);

    // activated fires only on a user's choice, so the setCurrentIndex in fillDatabaseList does not
    // reopen a database.
    connect(cmbDatabase, &QComboBox::activated, this, [this](int index) { runHandler([&] { databaseChosen(index); }); });
    connect(btnOpen, &QPushButton::clicked, this, guarded(this, &QueryLabWindow::chooseFile));
    connect(btnRun, &QPushButton::clicked, this, guarded(this, &QueryLabWindow::runCurrent));
    connect(btnRunAll, &QPushButton::clicked, this, guarded(this, &QueryLabWindow::runAll));
    connect(btnStop, &QPushButton::clicked, this, guarded(this, &QueryLabWindow::stop));
    connect(btnExport, &QPushButton::clicked, this, guarded(this, &QueryLabWindow::exportCsv));
    connect(btnUndo, &QPushButton::clicked, this, guarded(this, &QueryLabWindow::undoChanges));
    // Ticking the box translates the statement under the cursor at once rather than waiting for
    // the next cursor move.
    connect(chkTranslation, &QCheckBox::toggled, this, [this](bool on) {
        memTranslation->setVisible(on);
        if (on)
            showTranslation(statementAt(edtSql->text(), edtSql->cursorOffset()).text);
    });
    // Shown, the translation follows the statement under the cursor as the learner types.
    auto* retranslate = new QTimer(this);
    // Each cursor move restarts this single-shot timer, so translation happens only once movement
    // has paused for 250 ms.
    retranslate->setSingleShot(true);
    retranslate->setInterval(250);
    connect(retranslate, &QTimer::timeout, this, [this] {
        if (chkTranslation->isChecked())
            showTranslation(statementAt(edtSql->text(), edtSql->cursorOffset()).text);
    });
    // qOverload<> picks the start() that takes no interval, so the 250 ms set above is used.
    connect(edtSql, &QsciScintilla::cursorPositionChanged, retranslate, qOverload<>(&QTimer::start));
    return bar;
}

void QueryLabWindow::bindKeys()
{
    connect(edtSql, &SqlEditor::runRequested, this, guarded(this, &QueryLabWindow::runCurrent));
    connect(edtSql, &SqlEditor::stopRequested, this, guarded(this, &QueryLabWindow::stop));
    connect(edtSql, &SqlEditor::historyBack, this, guarded(this, &QueryLabWindow::historyBack));
    connect(edtSql, &SqlEditor::historyForward, this, guarded(this, &QueryLabWindow::historyForward));
    // Each shortcut has the default window context, so it works from any widget in the window.
    auto key = [this](const QKeySequence& sequence, auto slot) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_F5), guarded(this, &QueryLabWindow::runCurrent));
    key(QKeySequence(Qt::CTRL | Qt::Key_Return), guarded(this, &QueryLabWindow::runCurrent));
    key(QKeySequence(Qt::SHIFT | Qt::Key_F5), guarded(this, &QueryLabWindow::runAll));
    key(QKeySequence::Open, guarded(this, &QueryLabWindow::chooseFile));
    key(QKeySequence(Qt::Key_Escape), guarded(this, &QueryLabWindow::stop));
    // F6 moves between the panes: editor, output, tables.
    key(QKeySequence(Qt::Key_F6), [this] {
        // The pane after the focused one gets focus: output focused (1) moves to tables (2),
        // tables (2) wraps to the editor (3 % 3 = 0), and with none focused at stays 0 and the
        // editor gets it.
        QWidget* order[] = {edtSql, tabOutput->currentWidget(), treSchema};
        int at = 0;
        for (int i = 0; i < 3; ++i)
            if (order[i]->hasFocus())
                at = i + 1;
        order[at % 3]->setFocus();
    });
}

void QueryLabWindow::fillDatabaseList(const QString& current)
{
    // Index 0 is a placeholder with no data; an empty path in currentData is what the other
    // methods read as no database open.
    cmbDatabase->clear();
    cmbDatabase->addItem(QStringLiteral("(choose a database)"));
    for (const CourseDatabase& database : courseDatabases(m_workRoot))
        cmbDatabase->addItem(database.label(), database.path);
    if (!current.isEmpty()) {
        // A file opened from outside the course list is added under its file name so it can be
        // shown as current.
        int at = cmbDatabase->findData(current);
        if (at < 0) {
            cmbDatabase->addItem(QFileInfo(current).fileName(), current);
            at = cmbDatabase->count() - 1;
        }
        cmbDatabase->setCurrentIndex(at);
    }
}

void QueryLabWindow::databaseChosen(int index)
{
    // The placeholder carries no path, so choosing it does nothing.
    const QString path = cmbDatabase->itemData(index).toString();
    if (!path.isEmpty())
        openDatabase(path);
}

void QueryLabWindow::chooseFile()
{
    // An empty path is ignored, leaving the open database as it was.
    const QString path = fileChooser().databaseToOpen(this, m_workRoot);
    if (!path.isEmpty())
        openDatabase(path);
}

void QueryLabWindow::openDatabase(const QString& path)
{
    // Opening is refused while a statement runs, since the runner's session is busy with it.
    if (m_running)
        return;
    // Bumping the job makes every late callback of the previous file's statements fail the job
    // check.
    ++m_job;
    result->clear();
    QStringList report;
    try {
        // The lambda runs against the session inside call; report is filled by reference and a
        // failure arrives here as an Exception.
        m_runner->call([&](QuerySession& session) {
            session.open(path);
            report = session.conversionReport();
        });
    } catch (const Exception& e) {
        log(e.innermostMessage());
        say(e.innermostMessage(), true);
        return;
    }
    // A newly opened file has no backup from this window yet, so Undo is disabled until a change
    // makes one.
    btnUndo->setProperty("backup", QString());
    // The absolute path is stored and looked up, so the same file is found whatever form of its
    // path was given.
    fillDatabaseList(QFileInfo(path).absoluteFilePath());
    setWindowTitle(QStringLiteral("Query Lab — %1").arg(QFileInfo(path).fileName()));
    log(QStringLiteral("Opened %1").arg(path));
    for (const QString& line : report)
        log(line);
    // A non-empty report only comes from a conversion, and it is shown at once.
    if (!report.isEmpty())
        tabOutput->setCurrentWidget(memMessages);
    refreshSchema();
    refreshHistory();
    // Recomputes the buttons now that a database is selected.
    setRunning(false);
    say(QStringLiteral("%1 is open.").arg(QFileInfo(path).fileName()));
}

void QueryLabWindow::refreshSchema()
{
    std::vector<SchemaTable> tables;
    // Completion offers the dialect's functions together with the names the schema tree now holds.
    m_runner->call([&](QuerySession& session) { tables = readSchema(session.connection().handle()); });
    treSchema->show(tables);
    edtSql->setCompletionWords(jetFunctionNames(), treSchema->names());
}

void QueryLabWindow::refreshHistory()
{
    m_runner->call([&](QuerySession& session) { m_history = session.history().entries(); });
    // The index one past the newest entry is the place of the learner's unsent draft.
    m_historyIndex = int(m_history.size());
    lstHistory->clear();
    // Listed newest first, while m_history keeps the session's order, which historyBack walks from
    // the end.
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it) {
        auto* item = new QListWidgetItem(firstLine(*it), lstHistory);
        item->setData(Qt::UserRole, *it);
        item->setToolTip(*it);
    }
}

// Leaving the end first saves the editor's text as the draft: with 3 entries, index 3 saves the
// draft and shows entry 2, and the next press shows entry 1.
void QueryLabWindow::historyBack()
{
    if (m_historyIndex <= 0)
        return;
    if (m_historyIndex == m_history.size())
        m_draft = edtSql->text();
    edtSql->setText(m_history[--m_historyIndex]);
}

// Stepping onto the end, index == size, brings the saved draft back instead of an entry.
void QueryLabWindow::historyForward()
{
    if (m_historyIndex >= m_history.size())
        return;
    ++m_historyIndex;
    edtSql->setText(m_historyIndex == m_history.size() ? m_draft : m_history[m_historyIndex]);
}

void QueryLabWindow::runCurrent()
{
    if (edtSql->hasSelectedText()) {
        // Spans from the selection count from its start; shifting them makes them editor offsets,
        // which onFailed needs to place a fault.
        const int start = edtSql->selectionStartOffset();
        std::vector<StatementSpan> spans = splitStatements(edtSql->selectedText());
        for (StatementSpan& span : spans) {
            span.start += start;
            span.end += start;
        }
        runSpans(spans);
        return;
    }
    const StatementSpan span = statementAt(edtSql->text(), edtSql->cursorOffset());
    // An empty span gives an empty list, which runSpans answers with "There is no statement to
    // run."
    runSpans(span.isEmpty() ? std::vector<StatementSpan>() : std::vector<StatementSpan>{span});
}

void QueryLabWindow::runAll()
{
    runSpans(splitStatements(edtSql->text()));
}

void QueryLabWindow::runSpans(const std::vector<StatementSpan>& spans)
{
    if (m_running)
        return;
    // Checked here as well as by the disabled buttons, because F5 and the editor's run request
    // bypass them.
    if (cmbDatabase->currentData().toString().isEmpty()) {
        say(QStringLiteral("Open a database first."), true);
        return;
    }
    if (spans.empty()) {
        say(QStringLiteral("There is no statement to run."), true);
        return;
    }
    // The previous fault's marking is cleared before a new run.
    edtSql->clearFault();
    m_queue = spans;
    // Reversed so that pop_back in runNext yields the statements in editor order.
    std::reverse(m_queue.begin(), m_queue.end());   // taken from the back
    runNext();
}

bool QueryLabWindow::confirmChange(const QString& statement)
{
    std::optional<WholeTableChange> change;
    // No value means the statement is not a whole-table UPDATE or DELETE, and it runs without
    // asking.
    m_runner->call([&](QuerySession& session) { change = session.wholeTableChange(statement); });
    if (!change)
        return true;
    const QString table = change->table;
    const qint64 rows = change->rows;
    // Any statement not starting with UPDATE is worded as a DELETE; a negative row count is shown
    // as not counted.
    const bool update = statement.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
    const QString text = QStringLiteral("This %1 has no WHERE: it would %2 every row of the table %3 (%4).\n\nRun it?")
                             .arg(update ? QStringLiteral("UPDATE") : QStringLiteral("DELETE"),
                                  update ? QStringLiteral("change") : QStringLiteral("delete"), table,
                                  rows < 0 ? QStringLiteral("rows not counted") : count(rows, "row", "rows"));
    return MessageDlg(text, DialogKind::Confirmation, {DialogButton::Yes, DialogButton::No}) == DialogButton::Yes;
}

void QueryLabWindow::runNext()
{
    if (m_queue.empty()) {
        setRunning(false);
        return;
    }
    m_current = m_queue.back();
    m_queue.pop_back();
    // Refusing one statement drops the rest of the queue, so a Run all stops at the refused
    // statement.
    if (!confirmChange(m_current.text)) {
        m_queue.clear();
        log(QStringLiteral("Not run: %1").arg(firstLine(m_current.text)));
        say(QStringLiteral("The statement was not run."));
        setRunning(false);
        return;
    }
    // The text-only translation fills the pane now; onTranslated replaces it when the runner
    // reports the one actually run.
    showTranslation(m_current.text);
    // Each statement gets its own job, so a listing left unfinished when the next statement starts
    // is cut off by the job check.
    ++m_job;
    m_fetchAll = false;
    setRunning(true);
    say(QStringLiteral("Running…"));
    // Only the first 500 rows are asked for; the rest follow through fetchMore.
    m_runner->run(m_job, m_current.text, firstRows);
}

void QueryLabWindow::showTranslation(const QString& statement)
{
    m_translation.clear();
    if (!statement.trimmed().isEmpty()) {
        try {
            // A translation failure becomes the pane's text instead of escaping, so typing a
            // half-written statement never raises an error box.
            m_translation = translateJetSql(statement);
        } catch (const Exception& e) {
            m_translation = QStringLiteral("(no translation: %1)").arg(e.innermostMessage());
        }
    }
    if (chkTranslation->isChecked())
        memTranslation->setPlainText(m_translation);
}

// The translation the statement ran as, made knowing the columns' kinds, replaces the one
// shown while it was typed, which knows only the text.
void QueryLabWindow::onTranslated(int job, const QString& translation)
{
    // A translation for an abandoned job would describe a statement that is no longer current.
    if (job != m_job)
        return;
    m_translation = translation;
    if (chkTranslation->isChecked())
        memTranslation->setPlainText(m_translation);
}

void QueryLabWindow::onRows(int job, std::shared_ptr<RowBatch> rows, bool first, bool done, qint64 ns)
{
    if (job != m_job)
        return;
    // The batch that was asked for has arrived; a new fetch sets this again.
    m_fetching = false;
    result->append(std::move(*rows), first, done);
    const QString shown = count(result->rowCount(), "row", "rows");
    if (done)
        say(QStringLiteral("%1, %2").arg(shown, seconds(ns)));
    else
        say(QStringLiteral("First %1, %2; more as you scroll down").arg(shown, seconds(ns)));
    if (first) {
        tabOutput->setCurrentWidget(grdResult);
        // The columns fit the first rows, none wider than a third of the grid.
        grdResult->resizeColumnsToContents();
        // The cap is a third of the grid but at least 120 pixels: a 900-pixel viewport gives 300,
        // a 300-pixel one gives 120; each column gets 12 pixels of room over its contents, up to
        // the cap.
        const int widest = qMax(120, grdResult->viewport()->width() / 3);
        for (int c = 0; c < result->columnCount(); ++c)
            grdResult->setColumnWidth(c, qMin(grdResult->columnWidth(c) + 12, widest));
        log(QStringLiteral("%1 — %2").arg(firstLine(m_current.text), done ? shown : QStringLiteral("rows")));
        // The session has recorded the statement by now, so the history list is reloaded, and the
        // queue moves on after the first batch rather than after the last.
        refreshHistory();
        finishStatement();
    } else if (!done && m_fetchAll) {
        m_fetching = true;
        m_runner->fetchMore(m_job, nextBatch(result->rowCount()) * 4);
    }
    // A pending export is written once the final batch is in.
    if (done && !m_exportPath.isEmpty())
        writeCsv();
    // When no statement is running, for example while scrolling a finished listing, Stop stays
    // enabled only while a fetch is out.
    if (!m_running)
        btnStop->setEnabled(m_fetching);
}

void QueryLabWindow::onChanged(int job, const RunResult& outcome)
{
    if (job != m_job)
        return;
    // A change returns no rows, so the grid is emptied rather than left showing an earlier result.
    result->clear();
    // The session's own words, "N row(s) changed", as lessondesk-sql prints them.
    say(QStringLiteral("%1, %2").arg(outcome.message, seconds(outcome.elapsedNs)));
    log(QStringLiteral("%1 — %2").arg(firstLine(m_current.text), outcome.message));
    QString backup;
    // The path is read back every time; outcome.backedUp marks only the change that took the
    // backup.
    m_runner->call([&](QuerySession& session) { backup = session.backupPath(); });
    if (outcome.backedUp)
        log(QStringLiteral("The file was backed up first, to %1").arg(backup));
    // Undo's own property holds the backup path; setRunning reads it to enable the button.
    btnUndo->setProperty("backup", backup);
    // The change may have created, dropped or altered tables, so the tree and completion words are
    // rebuilt.
    refreshSchema();
    refreshHistory();
    finishStatement();
}

void QueryLabWindow::onFailed(int job, const QString& message, int errorOffset, bool interrupted)
{
    if (job != m_job)
        return;
    // A failure ends the whole queue and cancels any pending export along with its fetching.
    m_queue.clear();
    m_fetching = false;
    m_fetchAll = false;
    m_exportPath.clear();
    result->endEarly();
    refreshHistory();
    // A change that failed after its backup was taken can still be undone to it.
    QString backup;
    m_runner->call([&](QuerySession& session) { backup = session.backupPath(); });
    btnUndo->setProperty("backup", backup);
    // The rows read before stopping stay in the grid, and the message counts them.
    if (interrupted) {
        say(QStringLiteral("Stopped. %1 shown.").arg(count(result->rowCount(), "row", "rows")));
        log(QStringLiteral("%1 — stopped").arg(firstLine(m_current.text)));
    } else {
        QString where;
        if (errorOffset >= 0) {
            // The runner's offset counts from the statement's start; adding the span's start makes
            // it an editor offset.
            const int offset = m_current.start + errorOffset;
            const TextPlace place = placeOf(edtSql->text(), offset);
            where = QStringLiteral("Line %1, column %2: ").arg(place.line).arg(place.column);
            int length = 0;
            const QString rest = edtSql->text().mid(offset);
            // The mark covers the word starting at the fault: "Custmer WHERE" marks 7 characters.
            while (length < rest.size() && (rest[length].isLetterOrNumber() || rest[length] == u'_'))
                ++length;
            // A bracketed name is marked up to its closing bracket: "[Order Details] x" marks 15;
            // with no closing bracket, just the "[".
            if (rest.startsWith(u'[')) {
                const int close = int(rest.indexOf(u']'));
                length = close > 0 ? close + 1 : 1;
            }
            edtSql->markFault(offset, length);
        }
        say(where + message, true);
        log(QStringLiteral("%1 — %2%3").arg(firstLine(m_current.text), where, message));
        // Focus goes back to the editor so the marked fault can be fixed at once.
        edtSql->setFocus();
    }
    setRunning(false);
}

void QueryLabWindow::finishStatement()
{
    // The next queued statement starts only after this one has its outcome.
    if (m_queue.empty())
        setRunning(false);
    else
        runNext();
}

void QueryLabWindow::stop()
{
    if (m_running || m_fetching) {
        // Clearing m_fetchAll keeps onRows from asking for more export rows; the outcome then
        // arrives through onFailed with interrupted set.
        m_fetchAll = false;
        m_runner->stop();
        say(QStringLiteral("Stopping…"));
    }
}

void QueryLabWindow::setRunning(bool running)
{
    m_running = running;
    // No database is open while the placeholder is selected, so Run and Run all stay disabled.
    const bool open = !cmbDatabase->currentData().toString().isEmpty();
    btnRun->setEnabled(!running && open);
    btnRunAll->setEnabled(!running && open);
    btnStop->setEnabled(running || m_fetching);
    btnOpen->setEnabled(!running);
    cmbDatabase->setEnabled(!running);
    // Export needs a result with columns; Undo needs a backup path recorded on the button.
    btnExport->setEnabled(!running && result->columnCount() > 0);
    btnUndo->setEnabled(!running && !btnUndo->property("backup").toString().isEmpty());
}

void QueryLabWindow::say(const QString& status, bool fault)
{
    lblStatus->setText(status);
    // Faults show in red; other messages reset the style.
    lblStatus->setStyleSheet(fault ? QStringLiteral("color: #b00000;") : QString());
}

void QueryLabWindow::log(const QString& line)
{
    memMessages->appendPlainText(line);
}

void QueryLabWindow::exportCsv()
{
    if (m_running || result->columnCount() == 0)
        return;
    // The suggested file sits beside the open database.
    const QString suggested = QFileInfo(cmbDatabase->currentData().toString()).dir().filePath(QStringLiteral("result.csv"));
    const QString path = fileChooser().csvToSave(this, suggested);
    if (path.isEmpty())
        return;
    m_exportPath = path;
    // With every row already read the file is written now; otherwise onRows writes it once the
    // last batch arrives.
    if (result->done()) {
        writeCsv();
        return;
    }
    // The rows not read yet are read first; the file is written when the last arrives.
    m_fetchAll = true;
    say(QStringLiteral("Reading the remaining rows to export them…"));
    // A fetch already out continues the loop when its batch lands in onRows, so a second one is
    // not sent.
    if (!m_fetching) {
        m_fetching = true;
        btnStop->setEnabled(true);
        m_runner->fetchMore(m_job, nextBatch(result->rowCount()) * 4);
    }
}

void QueryLabWindow::writeCsv()
{
    const QString path = m_exportPath;
    // Cleared first so the file is written once, even if onRows sees another final batch.
    m_exportPath.clear();
    m_fetchAll = false;
    // Written beside its place and renamed over it when whole: a failed export keeps the
    // file that was there.
    SafeFileWriter file(path);
    // Any failing step, opening, writing or committing, ends in the same message with the writer's
    // error text.
    if (!file.open() || !writeResultAsCsv(*result, file) || !file.commit()) {
        say(QStringLiteral("The result could not be saved to %1: %2").arg(path, file.errorString()), true);
        return;
    }
    say(QStringLiteral("%1 saved to %2.").arg(count(result->rowCount(), "row", "rows"), path));
    log(QStringLiteral("Exported %1 to %2").arg(count(result->rowCount(), "row", "rows"), path));
}

void QueryLabWindow::copyCells()
{
    const QModelIndexList cells = grdResult->selectionModel()->selectedIndexes();
    // Selected cells go to the clipboard as tab-separated text; nothing happens with no selection.
    if (!cells.isEmpty())
        QApplication::clipboard()->setText(cellsAsTsv(*result, cells));
}

void QueryLabWindow::undoChanges()
{
    const QString backup = btnUndo->property("backup").toString();
    if (m_running || backup.isEmpty())
        return;
    const QString name = QFileInfo(cmbDatabase->currentData().toString()).fileName();
    const QString question = QStringLiteral("Put %1 back as it was before your first change? Every change you made since is lost.")
                                 .arg(name);
    if (MessageDlg(question, DialogKind::Confirmation, {DialogButton::Yes, DialogButton::No}) != DialogButton::Yes)
        return;
    // Any results still coming for the current job are dropped, and the grid is emptied before the
    // file is replaced.
    ++m_job;
    result->clear();
    bool undone = false;
    QString message;
    m_runner->call([&](QuerySession& session) {
        // The session finishes its current work before the backup is put back, within the same
        // call.
        session.finish();
        undone = session.undoChanges(&message);
    });
    // The session's own message is shown for both outcomes, in red when the undo failed.
    say(message, !undone);
    log(message);
    if (!undone)
        return;
    // The restored file may have different tables, so the schema is reloaded before the buttons
    // are recomputed.
    refreshSchema();
    setRunning(false);
}

void QueryLabWindow::closeEvent(QCloseEvent* event)
{
    // Any running statement or fetch is asked to stop before the window closes.
    stop();
    QWidget::closeEvent(event);
}

#pragma once

#include "QuerySession.h"
#include "StatementText.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QueryRunner;
class ResultModel;
class SchemaPanel;
class SqlEditor;

// The Query Lab window: a learner's own statements in the course's dialect, on the course's
// databases. It only turns keys and clicks into calls on the session (through the runner,
// off the window's thread) and shows what comes back: rows, changes, faults, the schema.
class QueryLabWindow : public QWidget {
    Q_OBJECT
public:
    QueryLabWindow(std::unique_ptr<querysession::QuerySession> session, const QString& workRoot);
    ~QueryLabWindow() override;

    void openDatabase(const QString& path);
    // Runs the selection, or else the statement under the cursor.
    void runCurrent();
    // Runs every statement of the editor in order, stopping at the first failure.
    void runAll();
    void stop();
    void exportCsv();
    void copyCells();
    void undoChanges();
    void historyBack();
    void historyForward();
    bool running() const { return m_running; }

    QComboBox* cmbDatabase;
    QPushButton* btnOpen;
    QPushButton* btnRun;
    QPushButton* btnRunAll;
    QPushButton* btnStop;
    QCheckBox* chkTranslation;
    QPushButton* btnUndo;
    QPushButton* btnExport;
    SqlEditor* edtSql;
    QPlainTextEdit* memTranslation;
    QTableView* grdResult;
    ResultModel* result;
    QPlainTextEdit* memMessages;
    QListWidget* lstHistory;
    QTabWidget* tabOutput;
    SchemaPanel* treSchema;
    QLabel* lblStatus;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildToolbar();
    void bindKeys();
    void fillDatabaseList(const QString& current = {});
    void databaseChosen(int index);
    void chooseFile();
    void refreshSchema();
    void refreshHistory();
    void runSpans(const std::vector<querysession::StatementSpan>& spans);
    void runNext();
    bool confirmChange(const QString& statement);
    void showTranslation(const QString& statement);
    void setRunning(bool running);
    void say(const QString& status, bool fault = false);
    void log(const QString& line);
    void finishStatement();
    void writeCsv();

    void onRows(int job, std::shared_ptr<querysession::RowBatch> rows, bool first, bool done, qint64 ns);
    void onChanged(int job, const querysession::RunResult& result);
    void onTranslated(int job, const QString& translation);
    void onFailed(int job, const QString& message, int errorOffset, bool interrupted);

    QString m_workRoot;
    QueryRunner* m_runner;
    std::vector<querysession::StatementSpan> m_queue;
    querysession::StatementSpan m_current;
    int m_job = 0;
    bool m_running = false;
    bool m_fetching = false;
    bool m_fetchAll = false;
    QString m_exportPath;
    QString m_translation;
    QStringList m_history;
    int m_historyIndex = 0;
    QString m_draft;
};

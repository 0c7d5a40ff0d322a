/*
 * Puts the open and save dialogs behind a process-wide FileChooser pointer that starts at the Qt
 * implementation, so code asks fileChooser() and a test can swap in its own answers.
 */
#include "FileChooser.h"

#include <QFileDialog>

namespace {

class QtFileChooser : public FileChooser {
public:
    QString databaseToOpen(QWidget* parent, const QString& folder) override
    {
        return QFileDialog::getOpenFileName(
            parent, QStringLiteral("Open a database"), folder,
            QStringLiteral("Databases (*.mdb *.accdb *.sqlite *.sqlite3 *.db);;All files (*)"));
    }
    QString csvToSave(QWidget* parent, const QString& suggested) override
    {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Export the result"), suggested,
                                            QStringLiteral("CSV files (*.csv);;All files (*)"));
    }
};

QtFileChooser qtChooser;
// The chooser is never deleted here; whoever sets one keeps it alive while it is in use.
FileChooser* current = &qtChooser;

} // namespace

FileChooser& fileChooser()
{
    return *current;
}

void setFileChooser(FileChooser* chooser)
{
    // Null brings back the built-in Qt chooser.
    current = chooser ? chooser : &qtChooser;
}

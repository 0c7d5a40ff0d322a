#pragma once

#include <QString>

class QWidget;

// The file dialogs of the Query Lab behind one replaceable chooser, as the message boxes are
// behind the dialog host, so that a test can answer them. An empty answer is Cancel.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual QString databaseToOpen(QWidget* parent, const QString& folder) = 0;
    virtual QString csvToSave(QWidget* parent, const QString& suggested) = 0;
};

FileChooser& fileChooser();
// Replaces the chooser; null brings back Qt's file dialogs.
void setFileChooser(FileChooser* chooser);

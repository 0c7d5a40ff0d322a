#pragma once

#include "Layout.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct ProgramInfo;

// The "Lesson Desk" window: a gallery of the programs with a picture of each one's window,
// a filter box, and buttons that start the chosen program, open its working folder or put
// its pristine sample files back. It only starts programs; they know nothing of it.
class LauncherWindow : public QWidget {
    Q_OBJECT
public:
    LauncherWindow(const Layout& layout, bool keepLocale);

    // Shows only the programs whose name, kind or topics contain the text.
    void applyFilter(const QString& text);
    const ProgramInfo* selectedProgram() const;
    // Starts the chosen program in its working folder, as "lessondesk PROGRAM" does.
    void startSelected();
    void openWorkingFolder();
    void resetSampleFiles();

    QLineEdit* edtFilter;
    QListWidget* lstGallery;
    QPushButton* btnStart;
    QPushButton* btnOpenFolder;
    QPushButton* btnReset;
    QLabel* lblStatus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGallery();
    QListWidgetItem* firstVisibleItem() const;
    void selectionChanged();

    Layout m_layout;
    bool m_keepLocale;
};

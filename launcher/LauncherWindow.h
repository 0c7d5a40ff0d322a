#pragma once

#include "Layout.h"
#include "StatusLine.h"

#include <QWidget>

#include <vector>

class GalleryDelegate;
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
    ~LauncherWindow() override;

    // Shows only the programs whose name, kind or topics contain the text. The others leave
    // the list, so that assistive technology counts only what the user sees.
    void applyFilter(const QString& text);
    const ProgramInfo* selectedProgram() const;
    // Starts the chosen program in its working folder, as "lessondesk PROGRAM" does.
    void startSelected();
    void openWorkingFolder();
    void resetSampleFiles();
    void startQueryLab();

    QLineEdit* edtFilter;
    QListWidget* lstGallery;
    QPushButton* btnStart;
    QPushButton* btnOpenFolder;
    QPushButton* btnReset;
    // The Query Lab, a tool beside the programs: apart from the gallery, at the row's end.
    QPushButton* btnQueryLab;
    StatusLine* lblStatus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGallery();
    // Widens the cards so that as many as fit fill each row of the gallery.
    void fitCards();
    QListWidgetItem* firstVisibleItem() const;
    void selectionChanged();

    Layout m_layout;
    bool m_keepLocale;
    GalleryDelegate* m_delegate;
    // Every program's card, in the order of the course, shown or filtered out.
    std::vector<QListWidgetItem*> m_cards;
};

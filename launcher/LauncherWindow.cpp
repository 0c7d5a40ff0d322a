/*
 * Builds the launcher's main window: a filter box, a wrapping icon-mode gallery of cards painted
 * by GalleryDelegate, buttons that act on the chosen program, and a status line. fillGallery
 * creates each card once and keeps it in m_cards. Filtering takes every card out of the list and
 * puts the matching ones back, rather than hiding them. Each card carries its program's catalog
 * name in Qt::UserRole, and each action maps the current card back to its ProgramInfo through
 * Catalog::find. It then plans a start, prepares the working folder or resets the samples. An
 * event filter on the filter box and the gallery viewport handles keys and refits card widths.
 */
#include "LauncherWindow.h"

#include "Catalog.h"
#include "DialogHost.h"
#include "GalleryDelegate.h"
#include "Starter.h"
#include "StatusLine.h"
#include "WorkingFolder.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// This is the size the delegate reserves, so the letterboxed tile fills the card's picture area
// exactly.
constexpr QSize pictureSize = GalleryDelegate::pictureSize;

// The program's window as the picture tool saved it, letterboxed into one size so the
// gallery lines up; a plain tile when there is no picture.
QIcon galleryPicture(const QString& file)
{
    QPixmap tile(pictureSize);
    // The transparent fill lets the card's background show in the letterbox bands.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    const QPixmap picture(file);
    // A missing or unreadable file gives a null pixmap, and in its place a grey square inset 8
    // pixels on each side is drawn.
    if (picture.isNull()) {
        painter.fillRect(tile.rect().adjusted(8, 8, -8, -8), QColor(0xe8, 0xe8, 0xe8));
    } else {
        // The picture is fitted inside 240x160: a 1200x600 picture becomes 240x120 and is drawn 20
        // pixels down, centred.
        const QPixmap scaled = picture.scaled(pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap((tile.width() - scaled.width()) / 2, (tile.height() - scaled.height()) / 2, scaled);
    }
    return QIcon(tile);
}

} // namespace

LauncherWindow::LauncherWindow(const Layout& layout, bool keepLocale)
    : m_layout(layout), m_keepLocale(keepLocale)
{
    setWindowTitle(QStringLiteral("Lesson Desk"));
    setAccessibleName(QStringLiteral("Lesson Desk"));
    resize(1020, 760);

    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setPlaceholderText(QStringLiteral("Filter by name or topic: arrays, strings, files, databases, timers…"));
    edtFilter->setAccessibleName(QStringLiteral("Filter programs"));
    edtFilter->setClearButtonEnabled(true);
    // The filter is installed so that eventFilter can turn Down and Enter into moves into the
    // gallery and program starts.
    edtFilter->installEventFilter(this);
    // The clear button (×) is Qt's own; it is named here so assistive technology can say it.
    for (QToolButton* clear : edtFilter->findChildren<QToolButton*>()) {
        clear->setAccessibleName(QStringLiteral("Clear the filter"));
        clear->setToolTip(QStringLiteral("Clear the filter"));
    }

    lstGallery = new QListWidget(this);
    lstGallery->setObjectName(QStringLiteral("lstGallery"));
    lstGallery->setAccessibleName(QStringLiteral("Programs"));
    // Static movement, Adjust resize mode and wrapping make the cards reflow into rows as the
    // width changes; uniform sizes let the view use one size for all of them.
    lstGallery->setViewMode(QListView::IconMode);
    lstGallery->setMovement(QListView::Static);
    lstGallery->setResizeMode(QListView::Adjust);
    lstGallery->setWrapping(true);
    lstGallery->setUniformItemSizes(true);
    lstGallery->setIconSize(pictureSize);
    lstGallery->setSpacing(8);
    // The delegate is parented to the list and is deleted with it.
    m_delegate = new GalleryDelegate(lstGallery);
    lstGallery->setItemDelegate(m_delegate);
    // Resizes of the viewport, not of the list, drive fitCards, since the viewport's width
    // excludes the frame and scroll bar.
    lstGallery->viewport()->installEventFilter(this);

    // Speech input presses a button by the words it shows, so each button's accessible name
    // is its caption, as Qt gives it; the longer text is its description.
    btnStart = new QPushButton(QStringLiteral("&Start"), this);
    btnStart->setAccessibleDescription(QStringLiteral("Start the chosen program"));
    btnOpenFolder = new QPushButton(QStringLiteral("&Open working folder"), this);
    btnOpenFolder->setAccessibleDescription(QStringLiteral("Open the chosen program's working folder"));
    btnReset = new QPushButton(QStringLiteral("&Reset sample files"), this);
    btnReset->setAccessibleDescription(QStringLiteral("Reset the chosen program's sample files"));
    btnQueryLab = new QPushButton(QStringLiteral("&Query Lab: your own SQL"), this);
    btnQueryLab->setObjectName(QStringLiteral("btnQueryLab"));
    btnQueryLab->setAccessibleDescription(Catalog::queryLab().summary);
    btnQueryLab->setToolTip(Catalog::queryLab().summary);
    lblStatus = new StatusLine(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnOpenFolder);
    buttons->addWidget(btnReset);
    buttons->addStretch();
    auto* apart = new QFrame(this);
    apart->setFrameShape(QFrame::VLine);
    apart->setFrameShadow(QFrame::Sunken);
    buttons->addWidget(apart);
    buttons->addWidget(btnQueryLab);
    auto* column = new QVBoxLayout(this);
    column->addWidget(edtFilter);
    column->addWidget(lstGallery, 1);
    column->addLayout(buttons);
    column->addWidget(lblStatus);

    // The cards are filled before the signals are connected. setCurrentRow(0) then moves the
    // current item from none to the first card, which runs selectionChanged once.
    fillGallery();
    connect(edtFilter, &QLineEdit::textChanged, this, &LauncherWindow::applyFilter);
    connect(lstGallery, &QListWidget::itemActivated, this, &LauncherWindow::startSelected);
    connect(lstGallery, &QListWidget::currentItemChanged, this, &LauncherWindow::selectionChanged);
    connect(btnStart, &QPushButton::clicked, this, &LauncherWindow::startSelected);
    connect(btnOpenFolder, &QPushButton::clicked, this, &LauncherWindow::openWorkingFolder);
    connect(btnReset, &QPushButton::clicked, this, &LauncherWindow::resetSampleFiles);
    connect(btnQueryLab, &QPushButton::clicked, this, &LauncherWindow::startQueryLab);
    lstGallery->setCurrentRow(0);
    lstGallery->setFocus();
}

LauncherWindow::~LauncherWindow()
{
    // The list deletes the cards it holds; the filtered-out ones are this window's.
    for (QListWidgetItem* card : m_cards) {
        // A card taken out by applyFilter has no list widget; deleting a card still in the list
        // here as well would free it twice.
        if (!card->listWidget())
            delete card;
    }
}

void LauncherWindow::fillGallery()
{
    for (const ProgramInfo& program : Catalog::programs()) {
        // The visible title joins the capitalised name and the kind, for example "Gridcheck ·
        // Sudoku checker".
        const QString title = QStringLiteral("%1 · %2").arg(program.executableName(), program.kind);
        auto* item = new QListWidgetItem(galleryPicture(m_layout.picture(program)), title, lstGallery);
        m_cards.push_back(item);
        // The catalog name in UserRole is the key that the filter and every action use to get back
        // to the ProgramInfo.
        item->setData(Qt::UserRole, program.name);
        item->setData(GalleryDelegate::SummaryRole, program.summary);
        item->setData(GalleryDelegate::TopicsRole, program.topics.join(QStringLiteral(", ")));
        // Screen readers get a comma in place of the dot separator, and the summary with its
        // topics as the description.
        item->setData(Qt::AccessibleTextRole, QStringLiteral("%1, %2").arg(program.executableName(), program.kind));
        item->setData(Qt::AccessibleDescriptionRole,
                      QStringLiteral("%1. Topics: %2").arg(program.summary, program.topics.join(QStringLiteral(", "))));
        item->setToolTip(program.summary);
    }
}

void LauncherWindow::applyFilter(const QString& text)
{
    // The current card is remembered before the list is emptied, since taking out the items leaves
    // no current item.
    QListWidgetItem* current = lstGallery->currentItem();
    {
        // The choice is settled once the list is whole again, not card by card.
        const QSignalBlocker blocker(lstGallery);
        // Items are taken from the end so the row indices stay valid; takeItem does not delete,
        // and the cards stay reachable through m_cards.
        while (lstGallery->count() > 0)
            lstGallery->takeItem(lstGallery->count() - 1);
        // Walking m_cards puts the matches back in catalog order, whatever order they were taken
        // out in.
        for (QListWidgetItem* card : m_cards) {
            if (Catalog::find(card->data(Qt::UserRole).toString())->matches(text))
                lstGallery->addItem(card);
        }
        // The previous choice is kept if it survived the filter; otherwise the first card becomes
        // current, or none when nothing matches.
        lstGallery->setCurrentItem(current && current->listWidget() ? current : firstVisibleItem());
    }
    // This is called by hand because the blocker swallowed currentItemChanged, and it also
    // refreshes the buttons when the choice did not change.
    selectionChanged();
}

void LauncherWindow::fitCards()
{
    // The list puts its spacing before every card and after the last one in a row, and wraps
    // a card that would reach the viewport's last pixel column.
    const int spacing = lstGallery->spacing();
    const int available = lstGallery->viewport()->width() - spacing - 1;
    const int narrowest = GalleryDelegate::narrowestCard + spacing;
    // For example, a 1000-pixel viewport with spacing 8 gives available 991 and narrowest 264, so
    // 3 columns of 991 / 3 - 8 = 322 pixels.
    const int columns = std::max(1, available / narrowest);
    const int width = std::max(GalleryDelegate::narrowestCard, available / columns - spacing);
    // An unchanged width returns early, so repeated resizes to the same width cause no relayout.
    if (width == m_delegate->cardWidth())
        return;
    m_delegate->setCardWidth(width);
    // The relayout makes the list ask sizeHint again, and every card picks up the new width.
    lstGallery->doItemsLayout();
}

QListWidgetItem* LauncherWindow::firstVisibleItem() const
{
    // This returns the first row not marked hidden, or null for an empty list.
    for (int row = 0; row < lstGallery->count(); ++row) {
        if (!lstGallery->item(row)->isHidden())
            return lstGallery->item(row);
    }
    return nullptr;
}

const ProgramInfo* LauncherWindow::selectedProgram() const
{
    const QListWidgetItem* item = lstGallery->currentItem();
    // When there is no current card, as when the filter matches nothing, every action that goes
    // through this does nothing.
    if (!item || item->isHidden())
        return nullptr;
    return Catalog::find(item->data(Qt::UserRole).toString());
}

void LauncherWindow::selectionChanged()
{
    const ProgramInfo* program = selectedProgram();
    btnStart->setEnabled(program != nullptr);
    btnOpenFolder->setEnabled(program != nullptr);
    // A program without sample files has nothing to put back.
    btnReset->setEnabled(program && !QDir(m_layout.samplesFolder(*program)).isEmpty(QDir::Files));
    lblStatus->setText(program ? QStringLiteral("Working folder: %1").arg(QDir::toNativeSeparators(m_layout.workingFolder(*program)))
                               : QStringLiteral("No program matches the filter."));
}

void LauncherWindow::startSelected()
{
    const ProgramInfo* program = selectedProgram();
    if (!program)
        return;
    StartPlan plan;
    QString error;
    // Planning and starting share one error string; a failed plan is reported, and no start is
    // then tried.
    if (!planStart(m_layout, *program, m_keepLocale, &plan, &error) || !startDetached(plan, &error)) {
        dialogs().showError(applicationTitle(), error);
        return;
    }
    lblStatus->setText(QStringLiteral("Started %1 in %2").arg(program->executableName(), QDir::toNativeSeparators(plan.workingFolder)));
}

void LauncherWindow::startQueryLab()
{
    StartPlan plan;
    QString error;
    // The Query Lab starts through the same plan as a program, with its own ProgramInfo, and needs
    // no chosen card.
    if (!planStart(m_layout, Catalog::queryLab(), m_keepLocale, &plan, &error) || !startDetached(plan, &error)) {
        dialogs().showError(applicationTitle(), error);
        return;
    }
    lblStatus->setText(QStringLiteral("Started the Query Lab on the databases in %1").arg(QDir::toNativeSeparators(plan.workingFolder)));
}

void LauncherWindow::openWorkingFolder()
{
    const ProgramInfo* program = selectedProgram();
    if (!program)
        return;
    const WorkingFolder folder(m_layout.samplesFolder(*program), m_layout.workingFolder(*program));
    QString error;
    // The folder is prepared before the file manager is asked to open it, and a failed preparation
    // stops there.
    if (!folder.prepare(&error)) {
        dialogs().showError(applicationTitle(), error);
        return;
    }
    // The work root is remembered only after a successful preparation.
    m_layout.rememberWorkRoot();
    // openUrl returns false when nothing takes the URL, and that gets its own message naming the
    // folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder.path())))
        dialogs().showError(applicationTitle(), QStringLiteral("No file manager could open %1").arg(folder.path()));
}

void LauncherWindow::resetSampleFiles()
{
    const ProgramInfo* program = selectedProgram();
    if (!program)
        return;
    const WorkingFolder folder(m_layout.samplesFolder(*program), m_layout.workingFolder(*program));
    // Asked before the question: a file a running program holds cannot be put back.
    const QString busy = folder.inUse();
    if (!busy.isEmpty()) {
        dialogs().showError(applicationTitle(), busy);
        return;
    }
    const QString question =
        QStringLiteral("Put the original sample files of %1 back in %2?\n\nThe files they replace are first moved into a dated backup folder there.")
            .arg(program->executableName(), QDir::toNativeSeparators(folder.path()));
    // Any answer other than Yes leaves the files as they are.
    if (MessageDlg(question, DialogKind::Confirmation, {DialogButton::Yes, DialogButton::No}) != DialogButton::Yes)
        return;
    QString backup;
    QString error;
    // The current time goes to reset for the backup, and an empty backup path picks the message
    // that names no backup folder.
    if (!folder.reset(QDateTime::currentDateTime(), &backup, &error)) {
        dialogs().showError(applicationTitle(), error);
        return;
    }
    m_layout.rememberWorkRoot();
    lblStatus->setText(backup.isEmpty() ? QStringLiteral("The sample files of %1 are back.").arg(program->executableName())
                                        : QStringLiteral("The sample files of %1 are back; the files they replaced are in %2")
                                              .arg(program->executableName(), QDir::toNativeSeparators(backup)));
}

bool LauncherWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport resizes refit the cards but are not consumed, so the list still handles them
    // itself.
    if (watched == lstGallery->viewport() && event->type() == QEvent::Resize)
        fitCards();
    // From the filter box, Down moves into the gallery and Enter starts the chosen program,
    // so the keyboard alone goes from typing a topic to a running program.
    if (watched == edtFilter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down is consumed so the line edit does not also handle it; focus moves to the gallery
        // and the current card stays.
        if (key == Qt::Key_Down) {
            lstGallery->setFocus();
            return true;
        }
        // Return and the keypad's Enter both start the chosen program, and nothing happens when no
        // card is chosen.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            startSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QEventLoop;

enum class FormPosition { Default, ScreenCenter, DesktopCenter };

// A window of a program. The constructor of a derived form lays out its design; the shell
// creates the one instance, runs its creation handler and shows the main form. Closing the
// main form ends the program; closing any other form only hides it.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(const QString& name);
    ~TForm() override;

    // Caption, client size at 96 dpi, position setting, font family and pixel size.
    void setDesign(const QString& caption, int clientWidth, int clientHeight,
                   FormPosition position, const QString& fontFamily, int fontPixels);
    void setColor(const QColor& color);

    // Form events; the shell's binding wraps each so that a failure reaches the error box.
    std::function<void()> OnCreate;
    std::function<void()> OnShow;
    std::function<void()> OnActivate;

    void Show();
    void Hide();
    // Shows the form modally and returns when it is hidden again.
    void ShowModal();
    bool isModalShowing() const { return m_modalLoop != nullptr; }

    void setMainForm(bool main) { m_mainForm = main; }
    bool isMainForm() const { return m_mainForm; }

    // The activation that follows the closing of a box raised by a failed activation
    // handler is not delivered, so a handler that always fails cannot loop.
    void skipNextActivation() { m_skipActivation = true; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeOnFirstShow();

    FormPosition m_position = FormPosition::Default;
    bool m_mainForm = false;
    bool m_placed = false;
    bool m_skipActivation = false;
    QEventLoop* m_modalLoop = nullptr;
};

// A non-visual container of data-access components. Components that its design marks
// connected or active register an opener, which the shell runs while the module is created.
class TDataModule : public QObject {
    Q_OBJECT
public:
    explicit TDataModule(const QString& name);

    std::function<void()> OnCreate;

    void addOpener(std::function<void()> opener) { m_openers.push_back(std::move(opener)); }
    const std::vector<std::function<void()>>& openers() const { return m_openers; }

private:
    std::vector<std::function<void()>> m_openers;
};

/*
 * Turns failures into error boxes. runHandler catches whatever a handler throws and passes it to
 * showFailure, which rethrows it to choose the text by type and shows nothing for EAbort.
 */
#include "Failure.h"

#include "DialogHost.h"
#include "Exceptions.h"

QString errorBoxText(const Exception& e)
{
    QString text = e.innermostMessage();
    // Text ending in a letter or digit gains a stop; text ending in '.', '!' or ')' does not, as
    // their codes are no higher.
    if (!text.isEmpty() && text.back().unicode() > u'.')
        text += u'.';
    return text;
}

void showFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        dialogs().showError(applicationTitle(), errorBoxText(e));
    } catch (const std::exception& e) {
        dialogs().showError(applicationTitle(), errorBoxText(Exception(QString::fromUtf8(e.what()))));
    } catch (...) {
        dialogs().showError(applicationTitle(), QStringLiteral("Unknown failure."));
    }
}

bool runHandler(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        showFailure(std::current_exception());
        return false;
    }
}

#pragma once

#include <QString>

#include <exception>
#include <functional>

class Exception;

// The text the error box shows for a failure: the innermost message that has text, with a
// full stop appended when its last character's code is above that of ".".
QString errorBoxText(const Exception& e);

// Runs a handler. A failure it raises ends it and is shown in the error box titled with the
// application title; the silent abort is not shown. Returns false when the handler failed.
bool runHandler(const std::function<void()>& handler);

// Shows the failure held by the pointer the way runHandler does.
void showFailure(std::exception_ptr failure);

#pragma once

#include <QString>

#include <exception>
#include <memory>

// The failures the programs raise. Each carries the message that the error box shows and
// the name of its kind, which the start-up failure box names.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)) {}
    Exception(QString message, const Exception& inner);

    const QString& message() const { return m_message; }
    const Exception* inner() const { return m_inner.get(); }
    virtual QString className() const { return QStringLiteral("Exception"); }
    virtual std::shared_ptr<Exception> clone() const { return std::make_shared<Exception>(*this); }
    // Throws a copy of this failure with its own kind.
    [[noreturn]] virtual void raise() const { throw *this; }

    // The innermost message that has text: what the error box shows.
    QString innermostMessage() const;

    const char* what() const noexcept override;

private:
    QString m_message;
    std::shared_ptr<Exception> m_inner;
    mutable QByteArray m_what;
};

// A value as a failure's message quotes it: whole up to 60 characters, else its first 60
// and "…", so that a field of megabytes still gives a short message at once.
QString quotedValue(const QString& value);

#define LESSON_EXCEPTION(Name, Base)                                                    \
    class Name : public Base {                                                          \
    public:                                                                             \
        using Base::Base;                                                               \
        QString className() const override { return QStringLiteral(#Name); }            \
        std::shared_ptr<Exception> clone() const override                               \
        {                                                                               \
            return std::make_shared<Name>(*this);                                       \
        }                                                                               \
        [[noreturn]] void raise() const override { throw *this; }                       \
    };

// The silent abort: it ends a handler and is never shown.
LESSON_EXCEPTION(EAbort, Exception)
LESSON_EXCEPTION(EConvertError, Exception)
LESSON_EXCEPTION(EInOutError, Exception)
LESSON_EXCEPTION(EListError, Exception)
// Whole-number arithmetic whose result does not fit its type.
LESSON_EXCEPTION(EIntOverflow, Exception)
LESSON_EXCEPTION(EStringListError, EListError)
LESSON_EXCEPTION(EMathError, Exception)
LESSON_EXCEPTION(EInvalidOp, EMathError)
LESSON_EXCEPTION(EZeroDivide, EMathError)
LESSON_EXCEPTION(EOverflow, EMathError)
LESSON_EXCEPTION(EFOpenError, Exception)
LESSON_EXCEPTION(EFCreateError, Exception)
LESSON_EXCEPTION(EInvalidGraphic, Exception)
LESSON_EXCEPTION(EOSError, Exception)
LESSON_EXCEPTION(EDatabaseError, Exception)
// The database provider's failures.
LESSON_EXCEPTION(EOleException, Exception)

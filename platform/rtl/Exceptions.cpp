#include "Exceptions.h"

Exception::Exception(QString message, const Exception& inner)
    : m_message(std::move(message)), m_inner(inner.clone())
{
}

QString Exception::innermostMessage() const
{
    QString text = m_message;
    for (const Exception* e = inner(); e; e = e->inner()) {
        if (!e->message().isEmpty())
            text = e->message();
    }
    return text;
}

const char* Exception::what() const noexcept
{
    m_what = m_message.toUtf8();
    return m_what.constData();
}

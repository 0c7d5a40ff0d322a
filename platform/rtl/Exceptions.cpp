/*
 * Gives Exception its chain of inner failures and its std::exception text, and shortens quoted
 * values for messages.
 */
#include "Exceptions.h"

Exception::Exception(QString message, const Exception& inner)
    : m_message(std::move(message)), m_inner(inner.clone())
{
}

QString Exception::innermostMessage() const
{
    QString text = m_message;
    // A later non-empty message replaces an earlier one, so the deepest text wins; when there is
    // none, the outer message stands even when it is empty.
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

QString quotedValue(const QString& value)
{
    constexpr qsizetype shown = 60;
    if (value.size() <= shown)
        return value;
    // A character outside the basic plane is kept whole or left out.
    const qsizetype cut = value[shown - 1].isHighSurrogate() ? shown - 1 : shown;
    return value.left(cut) + QChar(0x2026);
}

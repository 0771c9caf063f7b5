#include "TextException.h"

TextException::TextException(const QString &message, const QString &description)
    : m_message(message), m_description(description)
{
}

QString TextException::message() const
{
    return m_message;
}

QString TextException::description() const
{
    return m_description;
}

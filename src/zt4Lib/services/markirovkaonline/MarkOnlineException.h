#pragma once

#include "core/exceptions/AppException.h"

#include <QString>

// The online check's own failure: no usable operator host, or no verdict in
// the operator's answer. The module and the register decide instead.
class MarkOnlineException : public AppException
{
public:
    explicit MarkOnlineException(const QString &message)
        : m_message(message)
    {
    }

    void raise() const override { throw *this; }
    MarkOnlineException *clone() const override { return new MarkOnlineException(*this); }

    QString message() const override { return m_message; }
    QString description() const override { return QString(); }

private:
    QString m_message;
};

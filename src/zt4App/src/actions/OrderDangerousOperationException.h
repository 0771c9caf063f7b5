#pragma once

#include "core/exceptions/AppException.h"

#include <QString>

// The user declined a dangerous operation; actions end on it without a message.
class OrderDangerousOperationException : public AppException
{
public:
    explicit OrderDangerousOperationException(const QString &text = QString()) : m_text(text) {}

    void raise() const override { throw *this; }
    OrderDangerousOperationException *clone() const override { return new OrderDangerousOperationException(*this); }

    QString message() const override;
    QString description() const override { return m_text; }

private:
    QString m_text;
};

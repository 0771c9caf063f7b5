#pragma once

#include "AppException.h"

// A failure whose texts the thrower composes itself.
class TextException : public AppException
{
public:
    TextException(const QString &message, const QString &description);

    void raise() const override { throw *this; }
    TextException *clone() const override { return new TextException(*this); }

    QString message() const override;
    QString description() const override;

private:
    QString m_message;
    QString m_description;
};

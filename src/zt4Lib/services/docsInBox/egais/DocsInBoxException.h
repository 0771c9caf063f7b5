#pragma once

#include "core/exceptions/AppException.h"

#include <QString>

// The integrator's refusal: the HTTP status (0 without an answer) or 1000 for
// a close the terminal cannot form, with the answer's body as description.
class DocsInBoxException : public AppException
{
public:
    DocsInBoxException(int code, const QString &description);

    void raise() const override { throw *this; }
    DocsInBoxException *clone() const override { return new DocsInBoxException(*this); }

    int code() const { return m_code; }
    QString message() const override;
    QString description() const override { return m_description; }

private:
    int m_code;
    QString m_description;
};

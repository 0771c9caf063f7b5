#pragma once

#include "AppException.h"

// Business-rule failure identified by a code.
class ZTException : public AppException
{
public:
    enum ZTError : int {
        RowNotFound = 0,
        ShiftOlderThanDay = 1,
        Unknown = 2,
        KktNotSelected = 3,
        KktError = 4,
    };

    explicit ZTException(ZTError code);

    void raise() const override { throw *this; }
    ZTException *clone() const override { return new ZTException(*this); }

    QString message() const override;
    QString description() const override;
    ZTError code() const { return m_code; }

private:
    ZTError m_code;
};

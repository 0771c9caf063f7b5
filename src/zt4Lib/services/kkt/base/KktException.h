#pragma once

#include "core/exceptions/AppException.h"

#include <QString>

// A register failure. The devices answer failed tasks with a code, never by
// throwing; the register service turns a non-zero answer into kind Failed.
class KktException : public AppException
{
public:
    enum KktError : int {
        NotSelected = -2,
        NotConnected = -3,
        SettingsNotFound = -4,
        StatusNotRead = -5,
        Failed = -6,
        Unknown = -7,
        Busy = -8,
        NotSupported = -9,
    };

    KktException(KktError kind, int errorCode, const QString &errorText);

    void raise() const override { throw *this; }
    KktException *clone() const override { return new KktException(*this); }

    QString message() const override;
    QString description() const override;

    // The kind, not the register's own error number.
    int code() const { return m_kind; }
    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

private:
    KktError m_kind;
    int m_errorCode;
    QString m_errorText;
};

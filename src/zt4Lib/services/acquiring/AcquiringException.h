#pragma once

#include "core/exceptions/AppException.h"

#include <QString>

enum AcquiringError : int {
    TerminalNotConnected = -100,
    TerminalBusy = -99,
    PaymentFailed = -98,
    TerminalError = -97,
    SettingsNotFound = -96,
    OperationCancelled = -95,
    ReceiveTimeout = -94,
    OperationNotSupported = -93,
    // The terminal approved another amount than the one asked, or named none.
    AmountMismatch = -92,
};

// A failed acquiring operation; the texts are looked up from the code each
// time, so a code outside the enumeration still reads as a generic failure.
class AcquiringException : public AppException
{
public:
    explicit AcquiringException(AcquiringError code);
    ~AcquiringException() override = default;

    void raise() const override { throw *this; }
    AcquiringException *clone() const override { return new AcquiringException(*this); }

    QString message() const override;
    QString description() const override;

    AcquiringError code() const { return m_code; }

private:
    AcquiringError m_code;
};

#pragma once

#include "core/exceptions/AppException.h"

#include <QString>

// A printing failure with one code out of a fixed table of texts. Callers
// tell NothingToPrint apart from real failures by code().
class PrintingException : public AppException
{
public:
    enum PrinterError : qint32 {
        PrinterNotSelected = 0,
        PrinterNotConnected = 1,
        SettingsNotFound = 2,
        StatusNotRead = 3,
        DocumentDataCorrupted = 4,
        UnknownError = 5,
        NothingToPrint = 6,
    };

    explicit PrintingException(PrinterError code);

    void raise() const override { throw *this; }
    PrintingException *clone() const override { return new PrintingException(*this); }

    QString message() const override;
    QString description() const override;

    PrinterError code() const { return m_code; }

private:
    PrinterError m_code;
};

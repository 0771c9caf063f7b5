#pragma once

#include "core/exceptions/NetworkException.h"

#include <QJsonObject>
#include <QNetworkReply>

// A back-office request whose reply finished with a network error. It keeps
// the back office's JSON answer, whose "code" tells the known refusals
// (1001, 1002, 1003, 1007) apart; the domain login catches it by type.
class ZTAPIException : public NetworkException
{
public:
    ZTAPIException(QNetworkReply::NetworkError error, const QJsonObject &answer, int httpStatus = 1);

    void raise() const override { throw *this; }
    ZTAPIException *clone() const override { return new ZTAPIException(*this); }

    // The answer's "code"; 500 only for an explicit null, 0 when absent or not whole.
    int code() const;
    QString message() const override;
    QString description() const override;

    QJsonObject answer() const { return m_answer; }

private:
    QJsonObject m_answer;
};

#pragma once

#include "AppException.h"

#include <QJsonObject>
#include <QNetworkReply>

class NetworkException : public AppException
{
public:
    NetworkException(QNetworkReply::NetworkError error, int code, const QJsonObject &body);

    void raise() const override { throw *this; }
    NetworkException *clone() const override { return new NetworkException(*this); }

    QString message() const override;
    QString description() const override;

    QNetworkReply::NetworkError error() const { return m_error; }
    int code() const { return m_code; }
    QJsonObject body() const { return m_body; }

private:
    QNetworkReply::NetworkError m_error;
    int m_code;
    QJsonObject m_body;
};

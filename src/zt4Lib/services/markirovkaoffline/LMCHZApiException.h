#pragma once

#include "core/exceptions/NetworkException.h"

#include <QJsonObject>

// A local marking module's refusal: a network or HTTP error, or a state the
// module reported as an error inside a good answer (no network error then).
class LMCHZApiException : public NetworkException
{
public:
    LMCHZApiException(QNetworkReply::NetworkError error, const QJsonObject &body);

    void raise() const override { throw *this; }
    LMCHZApiException *clone() const override { return new LMCHZApiException(*this); }

    QString message() const override;
    QString description() const override;
    int code() const;
    QJsonObject answer() const { return m_answer; }

private:
    QJsonObject m_answer;
};

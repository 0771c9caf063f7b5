#pragma once

#include "services/kkt/base/IOISMResponse.h"

#include <QJsonObject>

namespace Atol {

// The ATOL register's answer to a marking-code check.
class OISMResponse : public IOISMResponse
{
public:
    explicit OISMResponse(const QJsonObject &answer);

    bool isValid() const override;
    bool isError() const override;
    QString description() const override;
    quint8 tag2106() const override;

private:
    const QJsonObject m_answer;
};

} // namespace Atol

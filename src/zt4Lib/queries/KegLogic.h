#pragma once

#include <QString>

// Query object about one keg.
// A value that holds only its key.
class KegLogic
{
public:
    explicit KegLogic(const QString &kegUuid);

    QString kegUuid() const { return m_kegUuid; }

private:
    QString m_kegUuid;
};

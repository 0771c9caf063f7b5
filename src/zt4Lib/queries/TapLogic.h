#pragma once

#include <QString>

// Query object about one tap, keyed by its id as text.
// A value that holds only its key.
class TapLogic
{
public:
    explicit TapLogic(QString tapId);

    QString tapId() const { return m_tapId; }

private:
    QString m_tapId;
};

#pragma once

#include <QObject>

// Write side of the `tap` table; keeps no rows, views query again on modelReset().
class TapModel : public QObject
{
    Q_OBJECT
public:
    explicit TapModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();
};

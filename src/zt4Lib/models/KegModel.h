#pragma once

#include <QObject>

// Write side of the `keg` table; keeps no rows, views query again on modelReset().
class KegModel : public QObject
{
    Q_OBJECT
public:
    explicit KegModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();
};

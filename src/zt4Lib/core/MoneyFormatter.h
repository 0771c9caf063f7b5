#pragma once

#include <QObject>
#include <QString>

// Shows an amount of kopecks to the user interface ("1 234 567,89").
class MoneyFormatter : public QObject
{
    Q_OBJECT
public:
    explicit MoneyFormatter(QObject *parent = nullptr);

public Q_SLOTS:
    QString formatMoney(qint64 value) const;
};

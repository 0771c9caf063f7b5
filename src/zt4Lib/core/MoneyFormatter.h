#pragma once

#include <QObject>
#include <QString>

// Shows an amount of kopecks to the user interface ("1 234 567,89") and reads
// back what a person types into a money field.
class MoneyFormatter : public QObject
{
    Q_OBJECT
public:
    explicit MoneyFormatter(QObject *parent = nullptr);

public Q_SLOTS:
    QString formatMoney(qint64 value) const;
    // Kopecks of the typed roubles, "750,50" and "750.50" alike; -1 for what is no sum.
    qint64 parseMoney(const QString &text) const;
};

#include "MoneyFormatter.h"

#include "Money.h"

MoneyFormatter::MoneyFormatter(QObject *parent)
    : QObject(parent)
{
}

QString MoneyFormatter::formatMoney(qint64 value) const
{
    // unsigned magnitude, so the most negative amount formats too
    const quint64 m = value < 0 ? 0 - quint64(value) : quint64(value);

    QString roubles = QString::number(m / 100);
    for (qsizetype pos = roubles.size() - 3; pos > 0; pos -= 3)
        roubles.insert(pos, u' ');

    QString text;
    if (value < 0)
        text += u'-';
    text += roubles + u',' + QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    return text;
}

qint64 MoneyFormatter::parseMoney(const QString &text) const
{
    return Money::fromText(text);
}

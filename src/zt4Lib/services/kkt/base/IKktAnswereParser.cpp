#include "IKktAnswereParser.h"

#include "core/exceptions/TextException.h"

#include <QObject>

#include <cmath>

IKktAnswereParser::SellAnswer IKktAnswereParser::fiscalDocument(const QJsonObject &answer) const
{
    const SellAnswer sell = sellAnswereParser(answer);
    const QString title = QObject::tr("Не удалось фискализировать чек");
    if (sell.documentNumber <= 0 || sell.documentSign.isEmpty())
        throw TextException(title, QObject::tr("ККТ не вернул номер фискального документа и фискальный признак"));
    if (!sell.fault.isEmpty())
        throw TextException(title, sell.fault);
    return sell;
}

qint64 IKktAnswereParser::totalOf(const QJsonValue &value, double kopecksPerUnit, QString *fault)
{
    if (!value.isDouble())
        return 0;
    // Rounded, not truncated: 0.29 roubles is 28.999... in binary and must stay 29 kopecks.
    const double kopecks = std::round(value.toDouble() * kopecksPerUnit);
    if (!std::isfinite(kopecks) || kopecks < 0 || kopecks > double(maxTotal)) {
        *fault = QObject::tr("ККТ вернул неверную сумму чека: %1").arg(QString::number(value.toDouble(), 'g', 15));
        return 0;
    }
    return qint64(kopecks);
}

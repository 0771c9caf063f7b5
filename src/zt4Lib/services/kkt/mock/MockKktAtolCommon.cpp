#include "MockKktAtolCommon.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>

#include <cmath>

namespace {

const QString kPayments = QStringLiteral("payments");
const QString kItems = QStringLiteral("items");
const QString kType = QStringLiteral("type");
const QString kSum = QStringLiteral("sum");

// Roubles as whole kopecks; anything but a number counts as 0.
qint64 kopecks(const QJsonValue &value)
{
    return value.isDouble() ? std::llround(value.toDouble() * 100.0) : 0;
}

MockKktAtolCommon::CheckResult failed(const QString &message)
{
    return MockKktAtolCommon::CheckResult{false, message};
}

QJsonObject noError()
{
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QObject::tr("Ошибок нет")}};
}

} // namespace

QString MockKktAtolCommon::registerDateTime(const QDateTime &local)
{
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QStringLiteral("%1%2:%3")
                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

MockKktAtolCommon::CheckResult MockKktAtolCommon::checkAtolJson(const QJsonDocument &doc)
{
    if (!doc.isObject())
        return failed(tr("Полученный документ ошибочный"));
    const QJsonObject task = doc.object();
    if (!task.contains(kPayments))
        return failed(tr("Отсутсвует поле оплаты"));
    const QJsonArray payments = task.value(kPayments).toArray();
    if (payments.isEmpty())
        return failed(tr("Не выбраны типы оплат"));
    for (const QJsonValue &payment : payments) {
        if (!payment.isObject())
            return failed(tr("Ошибка в типе оплаты"));
        const QJsonValue type = payment.toObject().value(kType);
        if (type.isUndefined())
            return failed(tr("Неизвестный тип оплаты"));
        // The kind travels as text; a number is not a kind.
        if (!type.isString() || (type.toString() != QLatin1String("0") && type.toString() != QLatin1String("1")))
            return failed(tr("Неизвестный тип оплаты"));
    }
    for (const char *key : {"operator", "items", "type", "taxationType"}) {
        if (!task.contains(QLatin1String(key)))
            return failed(tr("Обязательное поле %1 отсутствует").arg(QLatin1String(key)));
    }
    if (!task.value(QStringLiteral("operator")).isObject())
        return failed(tr("В operator требуется объект"));
    if (!task.value(kItems).isArray())
        return failed(tr("В items требуется массив"));
    return CheckResult();
}

MockKktAtolCommon::CheckResult MockKktAtolCommon::checkAtolSum(const QJsonDocument &doc)
{
    const QJsonObject task = doc.object();
    const qint64 total = kopecks(task.value(QStringLiteral("total")));

    qint64 itemsSum = 0;
    for (const QJsonValue &element : task.value(kItems).toArray()) {
        if (!element.isObject())
            return failed(tr("Ошибка в позициях"));
        const QJsonObject item = element.toObject();
        const QJsonValue amount = item.value(QStringLiteral("amount"));
        const QJsonValue quantity = item.value(QStringLiteral("quantity"));
        const QJsonValue price = item.value(QStringLiteral("price"));
        // Text lines and attributes carry no money.
        if (amount.isUndefined() || quantity.isUndefined() || price.isUndefined())
            continue;
        const double q = quantity.isDouble() ? quantity.toDouble() : 0.0;
        const double p = price.isDouble() ? price.toDouble() : 0.0;
        if (std::llround(q * p * 100.0) != kopecks(amount))
            return failed(tr("Сумма позиции неверная"));
        itemsSum += kopecks(amount);
    }
    if (itemsSum != total)
        return failed(tr("Сумма товаров и сумма чека разная"));

    qint64 paid = 0;
    qint64 cash = 0;
    for (const QJsonValue &element : task.value(kPayments).toArray()) {
        const QJsonObject payment = element.toObject();
        if (!payment.contains(kSum) || !payment.contains(kType))
            return failed(tr("Отсутсвует тип оплаты или сумма"));
        const qint64 sum = kopecks(payment.value(kSum));
        paid += sum;
        if (payment.value(kType).toString() == QLatin1String("0"))
            cash += sum;
    }
    // Change can only come out of the cash handed over.
    if (paid <= itemsSum || paid - itemsSum < cash)
        return CheckResult();
    return failed(tr("Сумма для оплаты превышает чек, сдача невозможна"));
}

QJsonObject MockKktAtolCommon::answer(const QJsonDocument &doc)
{
    QRandomGenerator *random = QRandomGenerator::global();
    QString sign;
    for (int i = 0; i < 10; ++i)
        sign.append(QChar(u'0' + random->bounded(10)));
    const QJsonValue total = doc.object().value(QStringLiteral("total"));
    const QJsonObject fiscal{
        {QStringLiteral("fiscalDocumentDateTime"), registerDateTime(QDateTime::currentDateTime())},
        {QStringLiteral("fiscalDocumentNumber"), random->bounded(1000, 10000)},
        {QStringLiteral("fiscalDocumentSign"), sign},
        {QStringLiteral("fiscalReceiptNumber"), 1},
        {QStringLiteral("fnNumber"), QStringLiteral("9999999999992001")},
        {QStringLiteral("fnsUrl"), QStringLiteral("https://www.nalog.gov.ru")},
        {QStringLiteral("registrationNumber"), QStringLiteral("0000000001046555")},
        {QStringLiteral("shiftNumber"), random->bounded(10, 100)},
        {QStringLiteral("total"), total.isDouble() ? total.toDouble() : 0.0},
    };
    return QJsonObject{{QStringLiteral("fiscalParams"), fiscal}, {QStringLiteral("warnings"), QJsonObject()}};
}

QJsonObject MockKktAtolCommon::custom()
{
    const QString never = QStringLiteral("1970-01-01T00:00:00+03:00");
    return QJsonObject{
        {QStringLiteral("errors"),
         QJsonObject{
             {QStringLiteral("documentNumber"), 0},
             {QStringLiteral("fn"), noError()},
             {QStringLiteral("fnCommandCode"), 0},
             {QStringLiteral("lastSuccessConnectionDateTime"), registerDateTime(QDateTime::currentDateTime())},
             {QStringLiteral("network"), noError()},
             {QStringLiteral("ofd"), noError()},
         }},
        {QStringLiteral("status"),
         QJsonObject{
             {QStringLiteral("lastSuccessKeysUpdate"), never},
             {QStringLiteral("notSentCount"), 0},
             {QStringLiteral("notSentFirstDocDateTime"), never},
             {QStringLiteral("notSentFirstDocNumber"), 0},
         }},
        // Nothing unsent: the container of data to send is empty.
        {QStringLiteral("warnings"), QJsonObject{{QStringLiteral("dataForSendIsEmpty"), true}}},
    };
}

#include "ShiftFlowWork.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QObject>
#include <QUuid>

#include <cmath>
#include <limits>
#include <tuple>

namespace ShiftFlowWork {

int kopecks(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double rounded = std::round(value.toDouble());
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<int>::min())
        || rounded > double(std::numeric_limits<int>::max()))
        return 0;
    return int(rounded);
}

QList<ShiftAmount *> CashCount::pointers()
{
    QList<ShiftAmount *> list;
    list.reserve(amounts.size());
    for (ShiftAmount &amount : amounts)
        list << &amount;
    return list;
}

QString moneyText(qint64 kopecks)
{
    // No-break spaces: a dialog that wraps the sentence keeps "90 000,00 ₽" whole.
    const qint64 whole = kopecks < 0 ? -kopecks : kopecks;
    QString roubles = QString::number(whole / 100);
    for (qsizetype at = roubles.size() - 3; at > 0; at -= 3)
        roubles.insert(at, QChar(0x00A0));
    return QStringLiteral("%1%2,%3\u00a0₽")
        .arg(kopecks < 0 ? QStringLiteral("-") : QString(), roubles)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

CashCount countCash(const QJsonArray &cash, const QString &shiftUuid, const QString &type)
{
    CashCount count;
    qint64 sum = 0;
    for (const QJsonValue &element : cash) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        ShiftAmount amount;
        amount.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        amount.shift_uuid = shiftUuid;
        amount.legal_entity_id = object.value(QStringLiteral("legalEntityId")).toInt(0);
        amount.type = type;
        amount.amount = kopecks(object.value(QStringLiteral("amount")));
        amount.created_at = now;
        amount.updated_at = now;
        sum += amount.amount;
        count.amounts << amount;
    }
    // The shift keeps a 32-bit total.
    count.sum = int(sum);
    return count;
}

void onGuiThread(AppEnv *env, const std::function<void(AppEnv *)> &change)
{
    AsyncSQLQuery::applyOnGuiThread(env, QtFuture::makeReadyFuture(true),
                                    [change](AppEnv *target, bool) { change(target); })
        .waitForFinished();
}

void holdClosed(EnvVariable<Shift> &variable, const Shift &closed)
{
    if (envEqual(variable.value(), closed)) {
        Shift earlier = closed;
        earlier.updated_at = closed.updated_at - 1;
        variable.set(earlier);
    }
    variable.set(closed);
}

bool takesHeardGeneral(const Shift &held, const Shift &heard)
{
    if (held.uuid.isEmpty() || held.uuid == heard.uuid)
        return true;
    if (!heard.isOpened())
        return false;
    if (!held.isOpened() || heard.created_at > held.created_at + kGeneralShiftSeconds)
        return true;
    Logger::debugInfo(QStringLiteral("two open general shifts at the point: %1 (%2) held, %3 (%4) heard")
                          .arg(held.uuid)
                          .arg(held.number)
                          .arg(heard.uuid)
                          .arg(heard.number),
                      ZT_FILE, "takesHeardGeneral", __LINE__, Logger::Warning);
    return false;
}

QString twoOpenAt(const Shift &held, const Shift &heard)
{
    if (!held.isOpened() || !heard.isOpened() || held.uuid == heard.uuid
        || qAbs(held.created_at - heard.created_at) > kGeneralShiftSeconds)
        return QString();
    const bool heldFirst = std::tuple(held.created_at, held.number, held.uuid)
        < std::tuple(heard.created_at, heard.number, heard.uuid);
    return heldFirst ? twoOpenGenerals(held, heard) : twoOpenGenerals(heard, held);
}

QString twoOpenGenerals(const Shift &earlier, const Shift &later)
{
    // To the second: two shifts opened apart within one minute still read apart.
    const auto named = [](const Shift &shift) {
        return QObject::tr("№%1 от %2")
            .arg(shift.number)
            .arg(QDateTime::fromSecsSinceEpoch(shift.created_at).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    };
    return QObject::tr("На точке открыты две общие смены: %1 и %2. Закройте общую смену %2, заказы ведите в смене %1")
        .arg(named(earlier), named(later));
}

QString userLine(const QString &what, AppEnv *env)
{
    const User user = env->user.value();
    QString text;
    QDebug(&text) << QStringLiteral("%1: %2 %3").arg(what, user.firstname, user.lastname);
    return text;
}

} // namespace ShiftFlowWork

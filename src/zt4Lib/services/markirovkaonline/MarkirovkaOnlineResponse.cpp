#include "MarkirovkaOnlineResponse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MarkirovkaOnlineResponse", text);
}

enum Key { Verified = 1, Found, Realizable, Utilised, IsBlocked, ExpireDate, Sold, Mrp, Smp, PackageType };

const QHash<QString, int> &keyTable()
{
    static const QHash<QString, int> table{
        {QStringLiteral("verified"), Verified},     {QStringLiteral("found"), Found},
        {QStringLiteral("realizable"), Realizable}, {QStringLiteral("utilised"), Utilised},
        {QStringLiteral("isBlocked"), IsBlocked},   {QStringLiteral("expireDate"), ExpireDate},
        {QStringLiteral("sold"), Sold},             {QStringLiteral("mrp"), Mrp},
        {QStringLiteral("smp"), Smp},               {QStringLiteral("packageType"), PackageType},
    };
    return table;
}

constexpr int kGreyZoneGroup = 3;

} // namespace

MarkirovkaOnlineResponse::MarkirovkaOnlineResponse(const QJsonObject &answer)
{
    m_code = answer.value(QLatin1String("code")).toInt();
    m_reqId = answer.value(QLatin1String("reqId")).toString();
    m_reqTimestamp = answer.value(QLatin1String("reqTimestamp")).toInteger();
    const QJsonObject entry = answer.value(QLatin1String("codes")).toArray().at(0).toObject();
    m_hasVerdict = entry.value(QLatin1String("found")).isBool() && entry.value(QLatin1String("utilised")).isBool();
    const QJsonArray groups = entry.value(QLatin1String("groupIds")).toArray();
    for (const QJsonValue &group : groups)
        m_groupIds << group.toInt();

    // QJsonObject keeps its keys sorted, which fixes the order of the problems.
    for (auto it = entry.constBegin(); it != entry.constEnd(); ++it) {
        const QJsonValue value = it.value();
        switch (keyTable().value(it.key())) {
        case Verified:
            if (!value.toBool())
                m_problems << tr("Не пройдена криптографическая проверка кода маркировки");
            break;
        case Found:
            m_found = value.toBool();
            if (!m_found)
                m_problems << tr("Код не найден");
            break;
        case Realizable:
            m_realizable = value.toBool();
            if (m_groupIds.contains(kGreyZoneGroup) && entry.value(QLatin1String("grayZone")).toBool())
                m_realizable = true;
            else if (!m_realizable)
                m_problems << tr("Товар не в обороте");
            break;
        case Utilised:
            m_utilised = value.toBool();
            if (!m_utilised)
                m_problems << tr("КИ не нанесен");
            break;
        case IsBlocked:
            if (value.toBool())
                m_problems << tr("Продажа заблокирована (ОГВ)");
            break;
        case ExpireDate: {
            QDateTime expiry = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
            if (!expiry.isValid() || expiry <= QDateTime::currentDateTime())
                m_problems << tr("Товар просрочен");
            break;
        }
        case Sold:
            if (value.toBool())
                m_problems << tr("Выведен из оборота");
            else
                m_sold = false;
            break;
        case Mrp: m_maxPrice = value.toInt(); break;
        case Smp: m_minPrice = value.toInt(); break;
        case PackageType: m_packageType = value.toString(); break;
        default: break;
        }
    }
}

bool MarkirovkaOnlineResponse::isValid() const
{
    if (!m_hasVerdict)
        return false;
    if (!m_found || !m_utilised)
        return false;
    if (m_sold && !m_realizable)
        return false;
    return m_problems.isEmpty();
}

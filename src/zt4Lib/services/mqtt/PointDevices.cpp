#include "PointDevices.h"

#include <QJsonArray>
#include <QMutexLocker>
#include <QStringList>

namespace {
const QString kKitchen = QStringLiteral("kitchen");
const QString kPackage = QStringLiteral("package");
const QString kQueue = QStringLiteral("queue");
// A flood of made-up displays holds at most this many senders: a new one puts out one heard before.
constexpr qsizetype kDevicesBound = 256;
} // namespace

bool PointDevices::isDeviceKind(const QString &type)
{
    return type == kKitchen || type == kPackage || type == kQueue;
}

QJsonObject PointDevices::writable(const QString &type, const QJsonObject &content)
{
    if (type != kKitchen && type != kPackage)
        return {};
    static const QStringList statuses{QStringLiteral("pending"), QStringLiteral("preparing"), QStringLiteral("ready")};
    QJsonArray lines;
    for (const QJsonValue &value : content.value(QLatin1String("receipt_item")).toArray()) {
        const QJsonObject row = value.toObject();
        const QString uuid = row.value(QLatin1String("uuid")).toString();
        const QJsonValue status = row.value(QLatin1String("status"));
        if (uuid.isEmpty() || !statuses.contains(status.toString()))
            continue;
        // No time of its own: a display's clock would weigh it against the terminals' rows.
        lines.append(QJsonObject{{QStringLiteral("uuid"), uuid}, {QStringLiteral("status"), status}});
    }
    if (lines.isEmpty())
        return {};
    return {{QStringLiteral("receipt_item"), lines}};
}

std::optional<DisplayRow> PointDevices::displayRow(const QString &type, const QString &from, const QJsonObject &content)
{
    const QJsonObject writes = writable(type, content);
    if (writes.isEmpty())
        return std::nullopt;
    return DisplayRow(from, writes.value(QLatin1String("receipt_item")).toArray());
}

void PointDevices::heard(const QJsonObject &heartbeat)
{
    const QString type = heartbeat.value(QLatin1String("type")).toString();
    const QString from = heartbeat.value(QLatin1String("from")).toString();
    if (from.isEmpty() || !isDeviceKind(type))
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_kinds.contains(from) && m_kinds.size() >= kDevicesBound)
        m_kinds.erase(m_kinds.begin());
    m_kinds.insert(from, type);
}

QString PointDevices::kindOf(const QString &from) const
{
    QMutexLocker lock(&m_mutex);
    return m_kinds.value(from);
}

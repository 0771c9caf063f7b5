#include "ReceivedKegVolumes.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/KegLogic.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <cmath>

namespace ReceivedKegVolumes {

namespace {

// A row may name its keg, or only its own uuid (a change of a stored action).
const QString kVolumes = QStringLiteral(
    "SELECT uuid, used_quantity FROM keg WHERE uuid IN (SELECT value FROM json_each(?)) "
    "OR uuid IN (SELECT keg_uuid FROM keg_action WHERE uuid IN (SELECT value FROM json_each(?)))");
const QString kLegalEntity = QStringLiteral("SELECT legal_entity_id FROM menu WHERE id = ? LIMIT 1");

QString compact(const QJsonArray &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// Litres are stored with 6 decimals.
bool same(double a, double b)
{
    return std::abs(a - b) < 0.0000005;
}

bool accountedByIntegrator(AppEnv *env, const Keg &keg)
{
    QSqlQuery query = AsyncSQLQuery::execHere(kLegalEntity, {keg.menu_id});
    return query.next() && env->docsInBoxConfig.value().isEnabledMarking(query.value(0).toInt());
}

} // namespace

QHash<QString, double> before(const QJsonArray &actions)
{
    QJsonArray kegs;
    QJsonArray uuids;
    for (const QJsonValue &value : actions) {
        const QJsonObject row = value.toObject();
        const QString keg = row.value(QStringLiteral("keg_uuid")).toString();
        if (!keg.isEmpty())
            kegs.append(keg);
        const QString uuid = row.value(QStringLiteral("uuid")).toString();
        if (!uuid.isEmpty())
            uuids.append(uuid);
    }
    QHash<QString, double> volumes;
    if (kegs.isEmpty() && uuids.isEmpty())
        return volumes;
    try {
        QSqlQuery query = AsyncSQLQuery::execHere(kVolumes, {compact(kegs), compact(uuids)});
        while (query.next())
            volumes.insert(query.value(0).toString(), query.value(1).toDouble());
    } catch (const AppException &e) {
        AsyncSQLQuery::logFailure(e, ZT_FILE, "before", __LINE__);
    }
    return volumes;
}

int queueChanged(AppEnv *env, const QHash<QString, double> &before)
{
    ZT_SCOPE("ReceivedKegVolumes::queueChanged");
    int queued = 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        try {
            Keg keg = KegLogic(it.key()).keg().result();
            if (!keg.isValid() || same(keg.used_quantity, it.value()) || accountedByIntegrator(env, keg))
                continue;
            keg.updated_at = std::max(now, keg.updated_at + 1);
            env->kegModel.insert(keg).waitForFinished();
            env->syncModel.insert(&keg).waitForFinished();
            ++queued;
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "queueChanged", __LINE__);
        }
    }
    if (queued > 0)
        ZT_LOG(QStringLiteral("%1 kegs queued after actions heard from another terminal").arg(queued), "queueChanged",
               Logger::Info);
    return queued;
}

} // namespace ReceivedKegVolumes

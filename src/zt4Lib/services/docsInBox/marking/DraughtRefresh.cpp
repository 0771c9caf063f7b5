#include "DraughtRefresh.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "flows/FlowLocks.h"
#include "queries/KegLogic.h"
#include "queries/TapLogic.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlQuery>

namespace {

const QString kLiveOnTaps = QStringLiteral(
    "SELECT uuid, tap_id FROM keg WHERE tap_id IS NOT NULL AND tap_id <> '' AND IFNULL(deleted_at, 0) = 0");

// Tap ids are kept in columns of INTEGER affinity: "1", "01", "+1" and "1.0" all
// end as tap 1 there. A listed id is compared in the form it takes when stored,
// as SQLite itself gives it, so that two of those forms are one tap.
QString storedTapId(const QString &id, QHash<QString, QString> &known)
{
    const auto found = known.constFind(id);
    if (found != known.cend())
        return *found;
    AsyncSQLQuery::execHere(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS draught_tap_id (id INTEGER)"));
    QSqlQuery stored =
        AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO temp.draught_tap_id (id) VALUES (?) RETURNING id"), {id});
    const QString form = stored.next() ? stored.value(0).toString() : id;
    stored.finish();
    AsyncSQLQuery::execHere(QStringLiteral("DELETE FROM temp.draught_tap_id"));
    known.insert(id, form);
    return form;
}

void refused(const QString &text)
{
    Logger::debugInfo(text, ZT_FILE, "selectDrafts", __LINE__, Logger::Warning);
}

// One row per id, the last one listed winning, in the order ids first appear.
QList<Tap> distinctTaps(const QList<Tap> &taps)
{
    QList<Tap> distinct;
    QHash<QString, qsizetype> at;
    for (const Tap &tap : taps) {
        if (tap.id.isEmpty()) {
            refused(QObject::tr("Ошибка: кран без publicId не принят"));
            continue;
        }
        const auto found = at.constFind(tap.id);
        if (found != at.cend()) {
            distinct[*found] = tap;
            continue;
        }
        at.insert(tap.id, distinct.size());
        distinct.append(tap);
    }
    return distinct;
}

// The kegs with both ids, each keg once, where it is first listed.
QList<Keg> identifiedKegs(const QList<Keg> &kegs)
{
    QList<Keg> identified;
    QSet<QString> seen;
    for (const Keg &keg : kegs) {
        if (keg.uuid.isEmpty() || keg.tap_id.isEmpty()) {
            refused(QObject::tr("Ошибка: кега без publicId или без крана не принята"));
            continue;
        }
        if (seen.contains(keg.uuid)) {
            refused(QObject::tr("Ошибка: кега %1 указана на двух кранах, принят кран %2").arg(keg.uuid, keg.tap_id));
            continue;
        }
        seen.insert(keg.uuid);
        identified.append(keg);
    }
    return identified;
}

// The listed kegs that leave one live keg per tap: a keg not listed keeps its
// tap, as does a refused one, and of two listed on one tap the first stays.
// Refusing a keg keeps it where it is, which may refuse another: repeated
// until nothing more is refused.
QList<Keg> onePerTap(const QList<Keg> &listed)
{
    QHash<QString, QString> storedTap;
    QSqlQuery query = AsyncSQLQuery::execHere(kLiveOnTaps);
    while (query.next())
        storedTap.insert(query.value(0).toString(), query.value(1).toString());

    QSet<QString> listedUuids;
    for (const Keg &keg : listed)
        listedUuids.insert(keg.uuid);
    QSet<QString> refusedUuids;
    for (bool again = true; again;) {
        again = false;
        QHash<QString, QString> holder;
        for (auto it = storedTap.cbegin(); it != storedTap.cend(); ++it) {
            if (!listedUuids.contains(it.key()) || refusedUuids.contains(it.key()))
                holder.insert(it.value(), it.key());
        }
        for (const Keg &keg : listed) {
            if (refusedUuids.contains(keg.uuid))
                continue;
            const QString there = holder.value(keg.tap_id);
            if (!there.isEmpty() && there != keg.uuid) {
                refusedUuids.insert(keg.uuid);
                again = true;
                break;
            }
            holder.insert(keg.tap_id, keg.uuid);
        }
    }
    QList<Keg> kept;
    for (const Keg &keg : listed) {
        if (refusedUuids.contains(keg.uuid))
            refused(QObject::tr("Ошибка: на кране %1 уже есть кега, кега %2 не принята").arg(keg.tap_id, keg.uuid));
        else
            kept.append(keg);
    }
    return kept;
}

} // namespace

namespace DraughtRefresh {

void merge(AppEnv *env, const QList<Tap> &givenTaps, const QList<Keg> &givenKegs)
{
    QHash<QString, QString> forms;
    QList<Tap> taps = givenTaps;
    for (Tap &tap : taps)
        tap.id = storedTapId(tap.id, forms);
    QList<Keg> kegs = givenKegs;
    for (Keg &keg : kegs)
        keg.tap_id = storedTapId(keg.tap_id, forms);
    const QList<Tap> listedTaps = distinctTaps(taps);
    const QList<Keg> listedKegs = identifiedKegs(kegs);
    if (listedTaps.isEmpty() && listedKegs.isEmpty())
        return;

    // As the keg flows do: the kegs first, then the write lock.
    QStringList keys;
    for (const Keg &keg : listedKegs)
        keys << FlowLocks::kegKey(keg.uuid);
    const FlowLocks::Hold held = FlowLocks::hold(keys);

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<Tap> changedTaps;
    QList<Keg> changedKegs;
    SqlTransaction together;
    for (const Tap &listed : listedTaps) {
        Tap tap = TapLogic(listed.id).tap().result();
        if (!tap.isValid()) {
            changedTaps.append(listed);
            continue;
        }
        if (tap.name == listed.name)
            continue;
        tap.name = listed.name;
        tap.updated_at = now;
        changedTaps.append(tap);
    }
    for (const Keg &listed : onePerTap(listedKegs)) {
        Keg keg = KegLogic(listed.uuid).keg().result();
        if (!keg.isValid()) {
            changedKegs.append(listed);
            continue;
        }
        // What the integrator tells of a keg; its volumes and dates are the point's.
        if (keg.tap_id == listed.tap_id && keg.markcode == listed.markcode
            && keg.nomenclature_id == listed.nomenclature_id && keg.menu_id == listed.menu_id)
            continue;
        keg.tap_id = listed.tap_id;
        keg.markcode = listed.markcode;
        keg.nomenclature_id = listed.nomenclature_id;
        keg.menu_id = listed.menu_id;
        keg.updated_at = now;
        changedKegs.append(keg);
    }
    if (changedTaps.isEmpty() && changedKegs.isEmpty())
        return;
    if (!changedTaps.isEmpty()) {
        env->tapModel.insert(changedTaps).waitForFinished();
        // The queue names a tap by its id.
        for (Tap &tap : changedTaps)
            tap.uuid = tap.id;
        env->syncModel.insert(changedTaps).waitForFinished();
    }
    if (!changedKegs.isEmpty()) {
        env->kegModel.insert(changedKegs).waitForFinished();
        // The used volume as the keg's actions count it.
        for (Keg &keg : changedKegs)
            keg = KegLogic::counted(keg);
        env->syncModel.insert(changedKegs).waitForFinished();
    }
    together.commit();
    if (!changedTaps.isEmpty())
        Q_EMIT env->tapModel.modelReset();
    if (!changedKegs.isEmpty())
        Q_EMIT env->kegModel.modelReset();
}

} // namespace DraughtRefresh

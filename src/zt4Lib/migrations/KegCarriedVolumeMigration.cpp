#include "KegCarriedVolumeMigration.h"

#include "KegVolumeMigration.h"

namespace {

const QString kKegCarriedVolumeTag = QStringLiteral("KegCarriedVolumeMigration");
const QString kBeer = QStringLiteral("a.type IN ('sale', 'spill')");

// The live sales and spills of a keg, and the volume it carried in (6 decimals, as litres are
// stored): its kept volume less every sale or spill made before the time it was kept, or with
// `inSecond`, also those of that very second.
QString usedOf(const QString &keg, bool inSecond)
{
    const QString since = QStringLiteral("(SELECT c.since FROM keg_carried c WHERE c.keg_uuid = %1)").arg(keg);
    return QStringLiteral(
               "ROUND(MAX(0, IFNULL((SELECT c.quantity FROM keg_carried c WHERE c.keg_uuid = %1), 0) "
               "- (SELECT TOTAL(a.quantity) FROM keg_action a WHERE a.keg_uuid = %1 AND %2 "
               "AND IFNULL(a.created_at, 0) %4 %3)) "
               "+ (SELECT TOTAL(a.quantity) FROM keg_action a WHERE a.keg_uuid = %1 AND %2 "
               "AND IFNULL(a.deleted_at, 0) = 0), 6)")
        .arg(keg, kBeer, since, inSecond ? QStringLiteral("<=") : QStringLiteral("<"));
}

// The kegs the condition picks that have had a sale or a spill are counted.
QString recount(const QString &which, bool inSecond)
{
    return QStringLiteral("UPDATE keg SET used_quantity = %1 WHERE %2 AND EXISTS (SELECT 1 FROM keg_action a "
                          "WHERE a.keg_uuid = keg.uuid AND %3)")
        .arg(usedOf(QStringLiteral("keg.uuid"), inSecond), which, kBeer);
}

// A keg's first sale or spill here keeps aside the used volume it had, with the keg's time. Run
// before the action is stored: an action stored again over its own uuid is none of the first.
QString keepCarried()
{
    return QStringLiteral(
               "INSERT OR IGNORE INTO keg_carried (keg_uuid, quantity, since) "
               "SELECT k.uuid, k.used_quantity, IFNULL(k.updated_at, 0) FROM keg k WHERE k.uuid = NEW.keg_uuid "
               "AND NEW.type IN ('sale', 'spill') AND IFNULL(k.used_quantity, 0) > 0 "
               "AND NOT EXISTS (SELECT 1 FROM keg_action a WHERE a.keg_uuid = NEW.keg_uuid AND %1)")
        .arg(kBeer);
}

QString trigger(const QString &name, const QString &event, const QStringList &body, const char *when = "AFTER")
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 %2 %3 BEGIN %4; END")
        .arg(name, QLatin1String(when), event, body.join(QStringLiteral("; ")));
}

const QStringList kOldTriggers = {
    QStringLiteral("keg_used_on_action_insert"),
    QStringLiteral("keg_used_on_action_update"),
    QStringLiteral("keg_used_on_action_delete"),
    QStringLiteral("keg_used_on_keg_insert"),
};

const QStringList kNewTriggers = {
    QStringLiteral("keg_counted_on_action_insert"), QStringLiteral("keg_counted_on_action_update"),
    QStringLiteral("keg_counted_on_action_delete"), QStringLiteral("keg_counted_on_keg_insert"),
    QStringLiteral("keg_counted_on_keg_update"), QStringLiteral("keg_carried_on_first_action"),
};

QStringList dropped(const QStringList &names)
{
    QStringList statements;
    for (const QString &name : names)
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name);
    return statements;
}

} // namespace

QStringList KegCarriedVolumeMigration::triggers(bool inSecond)
{
    return {
        // A row stored again over one of the same uuid is an insert.
        trigger(kNewTriggers.at(5), QStringLiteral("INSERT ON keg_action"), {keepCarried()}, "BEFORE"),
        trigger(kNewTriggers.at(0), QStringLiteral("INSERT ON keg_action"),
                {recount(QStringLiteral("uuid = NEW.keg_uuid"), inSecond)}),
        trigger(kNewTriggers.at(1), QStringLiteral("UPDATE ON keg_action"),
                {recount(QStringLiteral("uuid IN (NEW.keg_uuid, OLD.keg_uuid)"), inSecond)}),
        trigger(kNewTriggers.at(2), QStringLiteral("DELETE ON keg_action"),
                {recount(QStringLiteral("uuid = OLD.keg_uuid"), inSecond)}),
        // A keg row from any writer carries the figure its writer last knew; the back office's
        // row of a stored keg is laid over it by an update. The recount's own update fires
        // nothing more: triggers do not recurse.
        trigger(kNewTriggers.at(3), QStringLiteral("INSERT ON keg"), {recount(QStringLiteral("uuid = NEW.uuid"), inSecond)}),
        trigger(kNewTriggers.at(4), QStringLiteral("UPDATE OF used_quantity ON keg"),
                {recount(QStringLiteral("uuid = NEW.uuid"), inSecond)}),
    };
}

QStringList KegCarriedVolumeMigration::droppedTriggers()
{
    return dropped(kNewTriggers);
}

QString KegCarriedVolumeMigration::name() const
{
    return kKegCarriedVolumeTag;
}

bool KegCarriedVolumeMigration::up(const QSqlDatabase &db)
{
    // Kegs counted until now had their actions alone: none carries anything yet.
    static const QStringList statements =
        QStringList{QStringLiteral("CREATE TABLE IF NOT EXISTS keg_carried (keg_uuid TEXT PRIMARY KEY NOT NULL, "
                                   "quantity REAL NOT NULL, since INTEGER NOT NULL)")}
        + dropped(kOldTriggers) + triggers(false);
    return applyUp(db, kKegCarriedVolumeTag, statements);
}

bool KegCarriedVolumeMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = dropped(kNewTriggers) + KegVolumeMigration::triggers()
        + QStringList{QStringLiteral("DROP TABLE IF EXISTS keg_carried")};
    return applyDown(db, kKegCarriedVolumeTag, statements);
}

#include "KegVolumeMigration.h"

namespace {

const QString kKegVolumeTag = QStringLiteral("KegVolumeMigration");

// Sets the used volume of the kegs the condition picks, of those with a
// sale or a spill, to their live ones' sum (6 decimals, as litres are stored).
QString recount(const QString &which)
{
    return QStringLiteral(
               "UPDATE keg SET used_quantity = (SELECT ROUND(TOTAL(a.quantity), 6) FROM keg_action a "
               "WHERE a.keg_uuid = keg.uuid AND a.type IN ('sale', 'spill') AND IFNULL(a.deleted_at, 0) = 0) "
               "WHERE %1 AND EXISTS (SELECT 1 FROM keg_action m WHERE m.keg_uuid = keg.uuid "
               "AND m.type IN ('sale', 'spill'))")
        .arg(which);
}

QString trigger(const QString &name, const QString &event, const QString &which)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 BEGIN %3; END").arg(name, event, recount(which));
}

} // namespace

QString KegVolumeMigration::name() const
{
    return kKegVolumeTag;
}

QStringList KegVolumeMigration::triggers()
{
    return {
        // A row stored again over one of the same uuid is an insert.
        trigger(QStringLiteral("keg_used_on_action_insert"), QStringLiteral("INSERT ON keg_action"),
                QStringLiteral("uuid = NEW.keg_uuid")),
        trigger(QStringLiteral("keg_used_on_action_update"), QStringLiteral("UPDATE ON keg_action"),
                QStringLiteral("uuid IN (NEW.keg_uuid, OLD.keg_uuid)")),
        trigger(QStringLiteral("keg_used_on_action_delete"), QStringLiteral("DELETE ON keg_action"),
                QStringLiteral("uuid = OLD.keg_uuid")),
        // A keg row from any writer carries the figure its writer last knew.
        trigger(QStringLiteral("keg_used_on_keg_insert"), QStringLiteral("INSERT ON keg"),
                QStringLiteral("uuid = NEW.uuid")),
    };
}

bool KegVolumeMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements =
        QStringList{QStringLiteral("CREATE INDEX IF NOT EXISTS keg_action_keg_uuid ON keg_action (keg_uuid)")}
        + triggers()
        // The volumes two terminals wrote over each other until now.
        + QStringList{recount(QStringLiteral("1"))};
    return applyUp(db, kKegVolumeTag, statements);
}

bool KegVolumeMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral("DROP TRIGGER IF EXISTS keg_used_on_keg_insert"),
        QStringLiteral("DROP TRIGGER IF EXISTS keg_used_on_action_delete"),
        QStringLiteral("DROP TRIGGER IF EXISTS keg_used_on_action_update"),
        QStringLiteral("DROP TRIGGER IF EXISTS keg_used_on_action_insert"),
        QStringLiteral("DROP INDEX IF EXISTS keg_action_keg_uuid"),
    };
    return applyDown(db, kKegVolumeTag, statements);
}

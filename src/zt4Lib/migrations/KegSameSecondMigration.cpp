#include "KegSameSecondMigration.h"

#include "KegCarriedVolumeMigration.h"

namespace {

const QString kKegSameSecondTag = QStringLiteral("KegSameSecondMigration");

// Every keg is counted again by the new rule.
const QString kRecount = QStringLiteral("UPDATE keg SET used_quantity = used_quantity WHERE uuid IN (SELECT keg_uuid FROM keg_carried)");

} // namespace

QString KegSameSecondMigration::name() const
{
    return kKegSameSecondTag;
}

bool KegSameSecondMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = KegCarriedVolumeMigration::droppedTriggers()
        + KegCarriedVolumeMigration::triggers(true) + QStringList{kRecount};
    return applyUp(db, kKegSameSecondTag, statements);
}

bool KegSameSecondMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = KegCarriedVolumeMigration::droppedTriggers()
        + KegCarriedVolumeMigration::triggers(false) + QStringList{kRecount};
    return applyDown(db, kKegSameSecondTag, statements);
}

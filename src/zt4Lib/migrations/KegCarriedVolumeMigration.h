#pragma once

#include "SqlMigration.h"

// A keg's used volume counts what it carried in with no action of this
// terminal behind it: a keg row from the back office or another terminal whose
// older pours never reached here. Counted from the actions alone, a keg that
// came with 7,5 l used fell back to its few pours here. When a keg with a used
// volume gets its first sale or spill here, that volume and the keg's time are
// kept aside (the keg row itself is stored again whole by every writer); from
// then on the keg counts that volume, less the actions made before that time
// (already in it, whenever they arrive), plus its live actions.
class KegCarriedVolumeMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;

    // The counting triggers; with inSecond, the actions of the kept time's own second are in
    // the kept volume too.
    static QStringList triggers(bool inSecond);
    static QStringList droppedTriggers();
};

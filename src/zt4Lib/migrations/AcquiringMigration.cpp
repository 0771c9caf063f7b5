#include "AcquiringMigration.h"

namespace {
const QString kAcquiringTag = QStringLiteral("AcquiringMigration");
} // namespace

QString AcquiringMigration::name() const
{
    return kAcquiringTag;
}

bool AcquiringMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE acquiring ADD COLUMN legal_entity_id INTEGER)sql"),
    };
    return applyUp(db, kAcquiringTag, statements);
}

bool AcquiringMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE acquiring DROP COLUMN legal_entity_id)sql"),
    };
    return applyDown(db, kAcquiringTag, statements);
}

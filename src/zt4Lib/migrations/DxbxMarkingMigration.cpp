#include "DxbxMarkingMigration.h"

namespace {
const QString kDxbxMarkingTag = QStringLiteral("DxbxMarkingMigration");
} // namespace

QString DxbxMarkingMigration::name() const
{
    return kDxbxMarkingTag;
}

bool DxbxMarkingMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS docs_in_box_marking (id TEXT PRIMARY KEY, name TEXT, gtin TEXT, UNIQUE("id" ASC) ON CONFLICT REPLACE))sql"),
    };
    return applyUp(db, kDxbxMarkingTag, statements);
}

bool DxbxMarkingMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS docs_in_box_marking)sql"),
    };
    return applyDown(db, kDxbxMarkingTag, statements);
}

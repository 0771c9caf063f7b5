#include "DxbxMigration.h"

namespace {
const QString kDxbxTag = QStringLiteral("DxbxMigration");
} // namespace

QString DxbxMigration::name() const
{
    return kDxbxTag;
}

bool DxbxMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS docs_in_box (uuid TEXT PRIMARY KEY, operation TEXT, receipt_uuid TEXT, body TEXT, legal_entity_id INTEGER, nomenclature_id INTEGER, dxbx_item_uuid TEXT, receipt_item_uuid TEXT, receipt_identity_uuid TEXT, is_send BOOLEAN, answer TEXT, status TEXT, created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item ADD COLUMN egais_status TEXT)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item ADD COLUMN egais_description TEXT)sql"),
    };
    return applyUp(db, kDxbxTag, statements);
}

bool DxbxMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS docs_in_box)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item DROP COLUMN egais_status)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item DROP COLUMN egais_description)sql"),
    };
    return applyDown(db, kDxbxTag, statements);
}

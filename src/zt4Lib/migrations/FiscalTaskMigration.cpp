#include "FiscalTaskMigration.h"

namespace {
const QString kFiscalTaskTag = QStringLiteral("FiscalTaskMigration");
} // namespace

QString FiscalTaskMigration::name() const
{
    return kFiscalTaskTag;
}

bool FiscalTaskMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS fiscal_task (uuid TEXT PRIMARY KEY, receipt_uuid TEXT NOT NULL, type TEXT NOT NULL, state TEXT NOT NULL, legal_entity_id INTEGER, kkt_uuid TEXT, kkt_name TEXT, total INTEGER NOT NULL, doc_number INTEGER, created_at INTEGER NOT NULL, updated_at INTEGER, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS fiscal_task_receipt_uuid ON fiscal_task (receipt_uuid, state))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS fiscal_task_kkt_doc ON fiscal_task (kkt_uuid, doc_number))sql"),
    };
    return applyUp(db, kFiscalTaskTag, statements);
}

bool FiscalTaskMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS fiscal_task_kkt_doc)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS fiscal_task_receipt_uuid)sql"),
        QStringLiteral(R"sql(DROP TABLE IF EXISTS fiscal_task)sql"),
    };
    return applyDown(db, kFiscalTaskTag, statements);
}

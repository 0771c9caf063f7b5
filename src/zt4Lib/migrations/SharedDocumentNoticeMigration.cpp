#include "SharedDocumentNoticeMigration.h"

namespace {
const QString kSharedDocumentNoticeTag = QStringLiteral("SharedDocumentNoticeMigration");
} // namespace

QString SharedDocumentNoticeMigration::name() const
{
    return kSharedDocumentNoticeTag;
}

bool SharedDocumentNoticeMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS shared_document_notice (task_uuid TEXT NOT NULL, record_uuid TEXT NOT NULL, acknowledged_at INTEGER NOT NULL, acknowledged_by INTEGER, PRIMARY KEY (task_uuid, record_uuid)) WITHOUT ROWID)sql"),
    };
    return applyUp(db, kSharedDocumentNoticeTag, statements);
}

bool SharedDocumentNoticeMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS shared_document_notice)sql"),
    };
    return applyDown(db, kSharedDocumentNoticeTag, statements);
}

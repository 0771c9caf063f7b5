#include "RelayedTakenMigration.h"

namespace {
const QString kRelayedTakenTag = QStringLiteral("RelayedTakenMigration");
} // namespace

QString RelayedTakenMigration::name() const
{
    return kRelayedTakenTag;
}

bool RelayedTakenMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE relayed_message ADD COLUMN taken_at INTEGER)sql"),
        QStringLiteral(R"sql(ALTER TABLE relayed_message ADD COLUMN bytes INTEGER NOT NULL DEFAULT 0)sql"),
        QStringLiteral(R"sql(UPDATE relayed_message SET bytes = length(CAST(message AS BLOB)))sql"),
        // A sender's messages for its catch-up; the sizes summed from the index alone.
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS relayed_message_sender ON relayed_message (sender, sealed_at))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS relayed_message_taken ON relayed_message (taken_at, sealed_at, bytes, sender))sql"),
    };
    return applyUp(db, kRelayedTakenTag, statements);
}

bool RelayedTakenMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS relayed_message_taken)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS relayed_message_sender)sql"),
        QStringLiteral(R"sql(ALTER TABLE relayed_message DROP COLUMN bytes)sql"),
        QStringLiteral(R"sql(ALTER TABLE relayed_message DROP COLUMN taken_at)sql"),
    };
    return applyDown(db, kRelayedTakenTag, statements);
}

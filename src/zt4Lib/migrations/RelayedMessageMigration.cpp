#include "RelayedMessageMigration.h"

namespace {
const QString kRelayedMessageTag = QStringLiteral("RelayedMessageMigration");
} // namespace

QString RelayedMessageMigration::name() const
{
    return kRelayedMessageTag;
}

bool RelayedMessageMigration::up(const QSqlDatabase &db)
{
    // Keyed by the seal: the same message heard again is kept once. Passed on in the order its sender
    // sealed them (its seal's time), whatever order they were heard in.
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS relayed_message (seal TEXT PRIMARY KEY, sender TEXT NOT NULL, sealed_at INTEGER NOT NULL, heard_at INTEGER NOT NULL, message TEXT NOT NULL))sql"),
    };
    return applyUp(db, kRelayedMessageTag, statements);
}

bool RelayedMessageMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS relayed_message)sql"),
    };
    return applyDown(db, kRelayedMessageTag, statements);
}

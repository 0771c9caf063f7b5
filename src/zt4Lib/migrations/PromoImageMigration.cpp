#include "PromoImageMigration.h"

namespace {
const QString kPromoImageTag = QStringLiteral("PromoImageMigration");
} // namespace

QString PromoImageMigration::name() const
{
    return kPromoImageTag;
}

bool PromoImageMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS promo_image (uuid TEXT PRIMARY KEY, name TEXT, is_active INTEGER NOT NULL DEFAULT 1, image TEXT NOT NULL, is_order_screen INTEGER DEFAULT 1, is_queue INTEGER DEFAULT 1, start_at TEXT, end_at TEXT, schedule TEXT, timeout INTEGER, created_by TEXT, created_at TEXT, updated_at TEXT, deleted_at TEXT, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"),
    };
    return applyUp(db, kPromoImageTag, statements);
}

bool PromoImageMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS promo_image)sql"),
    };
    return applyDown(db, kPromoImageTag, statements);
}

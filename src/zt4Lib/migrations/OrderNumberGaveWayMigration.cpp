#include "OrderNumberGaveWayMigration.h"

namespace {
const QString kOrderNumberGaveWayTag = QStringLiteral("OrderNumberGaveWayMigration");
} // namespace

QString OrderNumberGaveWayMigration::name() const
{
    return kOrderNumberGaveWayTag;
}

bool OrderNumberGaveWayMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE order_number_fact ADD COLUMN gave_way_from INTEGER)sql"),
        QStringLiteral(R"sql(ALTER TABLE order_number_fact ADD COLUMN gave_way_told_at INTEGER)sql"),
        // printed_at is set only where the number was printed: a lower one arriving from elsewhere
        // takes over a number on this terminal's paper, which its cashier must hear of.
        QStringLiteral(R"sql(CREATE TRIGGER IF NOT EXISTS order_number_fact_gave_way AFTER UPDATE OF printed_number ON order_number_fact WHEN OLD.printed_number IS NOT NULL AND NEW.printed_number < OLD.printed_number AND NEW.printed_at IS NOT NULL BEGIN UPDATE order_number_fact SET gave_way_from = COALESCE(gave_way_from, OLD.printed_number) WHERE order_uuid = NEW.order_uuid; END)sql"),
    };
    return applyUp(db, kOrderNumberGaveWayTag, statements);
}

bool OrderNumberGaveWayMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_number_fact_gave_way)sql"),
        QStringLiteral(R"sql(ALTER TABLE order_number_fact DROP COLUMN gave_way_told_at)sql"),
        QStringLiteral(R"sql(ALTER TABLE order_number_fact DROP COLUMN gave_way_from)sql"),
    };
    return applyDown(db, kOrderNumberGaveWayTag, statements);
}

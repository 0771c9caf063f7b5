#include "OrderPrintedNumberMigration.h"

#include "OrderNumberFactMigration.h"

namespace {
const QString kOrderPrintedNumberTag = QStringLiteral("OrderPrintedNumberMigration");

// The printed number the row brings joins what is known here (the lower of two), and the row
// then holds what is known, as its number and its printed number.
QString keepPrintedAnywhere(const QString &name, const QString &event)
{
    return QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS order_printed_number_kept_%1 AFTER %2 ON `order` BEGIN "
               "INSERT INTO order_number_fact (order_uuid, printed_number) SELECT NEW.uuid, NEW.printed_number "
               "WHERE NEW.printed_number IS NOT NULL ON CONFLICT (order_uuid) DO UPDATE SET printed_number = "
               "CASE WHEN printed_number IS NULL OR excluded.printed_number < printed_number "
               "THEN excluded.printed_number ELSE printed_number END; "
               "UPDATE `order` SET number = (SELECT f.printed_number FROM order_number_fact f WHERE f.order_uuid = NEW.uuid), "
               "printed_number = (SELECT f.printed_number FROM order_number_fact f WHERE f.order_uuid = NEW.uuid) "
               "WHERE uuid = NEW.uuid AND EXISTS (SELECT 1 FROM order_number_fact f WHERE f.order_uuid = NEW.uuid "
               "AND f.printed_number IS NOT NULL AND (f.printed_number IS NOT `order`.number "
               "OR f.printed_number IS NOT `order`.printed_number)); END")
        .arg(name, event);
}

} // namespace

QString OrderPrintedNumberMigration::name() const
{
    return kOrderPrintedNumberTag;
}

bool OrderPrintedNumberMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE `order` ADD COLUMN printed_number INTEGER)sql"),
        // The numbers printed here so far go out with their orders from now on.
        QStringLiteral(R"sql(UPDATE `order` SET printed_number = (SELECT f.printed_number FROM order_number_fact f WHERE f.order_uuid = `order`.uuid) WHERE EXISTS (SELECT 1 FROM order_number_fact f WHERE f.order_uuid = `order`.uuid AND f.printed_number IS NOT NULL))sql"),
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_printed_number_stays_inserted)sql"),
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_printed_number_stays_updated)sql"),
        keepPrintedAnywhere(QStringLiteral("inserted"), QStringLiteral("INSERT")),
        keepPrintedAnywhere(QStringLiteral("updated"), QStringLiteral("UPDATE OF number, printed_number")),
    };
    return applyUp(db, kOrderPrintedNumberTag, statements);
}

bool OrderPrintedNumberMigration::down(const QSqlDatabase &db)
{
    QStringList statements = {
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_printed_number_kept_updated)sql"),
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_printed_number_kept_inserted)sql"),
        QStringLiteral(R"sql(ALTER TABLE `order` DROP COLUMN printed_number)sql"),
    };
    statements += OrderNumberFactMigration::printedNumberStays();
    return applyDown(db, kOrderPrintedNumberTag, statements);
}

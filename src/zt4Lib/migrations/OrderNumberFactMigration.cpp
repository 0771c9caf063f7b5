#include "OrderNumberFactMigration.h"

namespace {
const QString kOrderNumberFactTag = QStringLiteral("OrderNumberFactMigration");

QString keepPrinted(const QString &name, const QString &event)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS order_printed_number_stays_%1 AFTER %2 ON `order` "
                          "WHEN EXISTS (SELECT 1 FROM order_number_fact f WHERE f.order_uuid = NEW.uuid "
                          "AND f.printed_number IS NOT NULL AND f.printed_number IS NOT NEW.number) BEGIN "
                          "UPDATE `order` SET number = (SELECT f.printed_number FROM order_number_fact f "
                          "WHERE f.order_uuid = NEW.uuid) WHERE uuid = NEW.uuid; END")
        .arg(name, event);
}

} // namespace

QStringList OrderNumberFactMigration::printedNumberStays()
{
    return {keepPrinted(QStringLiteral("inserted"), QStringLiteral("INSERT")),
            keepPrinted(QStringLiteral("updated"), QStringLiteral("UPDATE OF number"))};
}

QString OrderNumberFactMigration::name() const
{
    return kOrderNumberFactTag;
}

bool OrderNumberFactMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS order_number_fact (order_uuid TEXT NOT NULL PRIMARY KEY, made_here INTEGER NOT NULL DEFAULT 0, printed_number INTEGER, printed_at INTEGER, told_at INTEGER))sql"),
        // Whoever writes the row, a peer's message, the back office's answer or a
        // flow, a number printed here stays.
        printedNumberStays().at(0),
        printedNumberStays().at(1),
        // Purged with its order (a replacing write deletes no row: recursive triggers stay off).
        QStringLiteral(R"sql(CREATE TRIGGER IF NOT EXISTS order_number_fact_purged AFTER DELETE ON `order` BEGIN DELETE FROM order_number_fact WHERE order_uuid = OLD.uuid; END)sql"),
    };
    return applyUp(db, kOrderNumberFactTag, statements);
}

bool OrderNumberFactMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_number_fact_purged)sql"),
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_printed_number_stays_updated)sql"),
        QStringLiteral(R"sql(DROP TRIGGER IF EXISTS order_printed_number_stays_inserted)sql"),
        QStringLiteral(R"sql(DROP TABLE IF EXISTS order_number_fact)sql"),
    };
    return applyDown(db, kOrderNumberFactTag, statements);
}

#pragma once

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "support/DbTestSupport.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>

// The point database with its real schema (the database service run on a
// file in a temporary home) and the rows of the back office's reference
// tables and of the documents that refer to them, for the model tests.
namespace ReferenceFixtures {

class ReferenceDb : public TestSupport::MigratedPointDatabase
{
public:
    ReferenceDb()
    {
        // The models open a log scope per lookup; thousands of lines would only slow the tests.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    // One row; the NOT NULL columns the caller leaves out get a filler value.
    bool add(const QString &table, const QVariantMap &values) const
    {
        QVariantMap row = fillers().value(table);
        if (row.contains(QStringLiteral("uuid")))
            row.insert(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        QStringList columns;
        QStringList marks;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            columns << QLatin1Char('`') + it.key() + QLatin1Char('`');
            marks << QStringLiteral("?");
        }
        QSqlQuery query(db());
        query.prepare(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                          .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const QVariant &value : std::as_const(row))
            query.addBindValue(value);
        if (query.exec())
            return true;
        qWarning("%s: %s", qPrintable(table), qPrintable(query.lastError().text()));
        return false;
    }

    // The key column of every row, in key order, as text.
    QStringList keys(const QString &table, const QString &column = QStringLiteral("id")) const
    {
        return DbTestSupport::rows(db(), QStringLiteral("SELECT `%2` FROM `%1` ORDER BY `%2`").arg(table, column));
    }

    void clear() const
    {
        for (auto it = fillers().cbegin(); it != fillers().cend(); ++it)
            exec(QStringLiteral("DELETE FROM `%1`").arg(it.key()));
    }

    // Every reference table with live, soft-deleted, referenced and
    // unreferenced rows, and documents that name some of them (and NULL in
    // the same columns, which must protect nothing). Rows go in out of key
    // order where a model sorts.
    void fillAll() const
    {
        const QVariant null;
        // Legal entities: 2 is named by a receipt, 3 by nothing.
        add("legal_entity", {{"id", 4}, {"name", "ИП Петров"}});
        add("legal_entity", {{"id", 1}, {"name", "ООО «Ромашка»"}});
        add("legal_entity", {{"id", 2}, {"deleted_at", 500}});
        add("legal_entity", {{"id", 3}, {"deleted_at", 500}});
        // Order statuses: 2 is inactive.
        add("order_status", {{"id", 3}, {"name", "paid"}, {"is_active", 1}});
        add("order_status", {{"id", 1}, {"name", "created"}, {"is_active", 1}});
        add("order_status", {{"id", 2}, {"name", "closed"}, {"is_active", 0}});
        // Barcodes: 2 is soft-deleted.
        add("barcode", {{"id", 1}, {"menu_id", 1}, {"barcode", "4601234567893"}});
        add("barcode", {{"id", 2}, {"menu_id", 2}, {"barcode", "4607654321098"}, {"deleted_at", 500}});
        // Clients: c is named by an order, d by nothing.
        add("client", {{"uuid", "c-a"}, {"created_at", 200}});
        add("client", {{"uuid", "c-b"}, {"created_at", 100}});
        add("client", {{"uuid", "c-c"}, {"created_at", 50}, {"deleted_at", 500}});
        add("client", {{"uuid", "c-d"}, {"created_at", 60}, {"deleted_at", 500}});
        // Departments: 2 is named by a menu row, 3 by nothing.
        add("department", {{"id", 1}, {"name", "Кухня"}});
        add("department", {{"id", 2}, {"name", "Бар"}, {"deleted_at", 500}});
        add("department", {{"id", 3}, {"name", "Склад"}, {"deleted_at", 500}});
        // Finance categories: 2 and 3 are not allowed here, 4 is named by a
        // cash transaction, 5 by nothing, 6 is inactive.
        add("finance_category", {{"id", 1}, {"allow_in_terminal", 1}, {"is_active", 1}});
        add("finance_category", {{"id", 2}, {"allow_in_terminal", 0}});
        add("finance_category", {{"id", 3}, {"allow_in_terminal", null}});
        add("finance_category", {{"id", 4}, {"allow_in_terminal", 1}, {"deleted_at", 500}});
        add("finance_category", {{"id", 5}, {"allow_in_terminal", 0}, {"deleted_at", 500}});
        add("finance_category", {{"id", 6}, {"allow_in_terminal", 1}, {"is_active", 0}});
        // Halls: 3 has a table, 4 none.
        add("hall", {{"id", 1}, {"name", "Основной"}, {"created_at", 300}});
        add("hall", {{"id", 2}, {"name", "Веранда"}, {"created_at", 100}});
        add("hall", {{"id", 3}, {"created_at", 50}, {"deleted_at", 500}});
        add("hall", {{"id", 4}, {"created_at", 60}, {"deleted_at", 500}});
        // Tables: 2 has an order, 3 none.
        add("table", {{"id", 1}, {"hall_id", 3}});
        add("table", {{"id", 2}, {"hall_id", 1}, {"deleted_at", 500}});
        add("table", {{"id", 3}, {"hall_id", 1}, {"deleted_at", 500}});
        add("table", {{"id", 4}, {"hall_id", 2}});
        // Payment types: 3 and 4 are inactive, 5 is named by a payment, 6 by nothing.
        add("payment_type", {{"id", 1}, {"type", "cash"}, {"is_active", 1}, {"created_at", 300}});
        add("payment_type", {{"id", 2}, {"type", "cashless"}, {"is_active", 1}, {"created_at", 100}});
        add("payment_type", {{"id", 3}, {"is_active", 0}, {"created_at", 50}});
        add("payment_type", {{"id", 4}, {"is_active", null}, {"created_at", 60}});
        add("payment_type", {{"id", 5}, {"is_active", 1}, {"deleted_at", 500}});
        add("payment_type", {{"id", 6}, {"is_active", 1}, {"deleted_at", 500}});
        // Menu categories: 2 has a soft-deleted dish, 3 none.
        add("menu_category", {{"id", 1}, {"name", "Супы"}});
        add("menu_category", {{"id", 2}, {"deleted_at", 500}});
        add("menu_category", {{"id", 3}, {"deleted_at", 500}});
        add("menu_category", {{"id", 4}, {"parent_id", 1}, {"name", "Холодные супы"}});
        // Dishes: 3 is inactive, 4 is named by a receipt item, 5 by nothing.
        add("menu", {{"id", 1}, {"sort_position", 30}, {"category_id", 1}, {"department_id", 1}});
        add("menu", {{"id", 2}, {"sort_position", 10}, {"category_id", 4}, {"department_id", 2}});
        add("menu", {{"id", 3}, {"sort_position", 5}, {"is_active", 0}, {"category_id", null}, {"department_id", null}});
        add("menu", {{"id", 4}, {"sort_position", 1}, {"category_id", 2}, {"deleted_at", 500}});
        add("menu", {{"id", 5}, {"sort_position", 2}, {"deleted_at", 500}});
        // Users: 4 has no PIN; 101 to 106 each created one kind of document, 3 nothing.
        add("user_general", {{"id", 1}, {"pin", "pbkdf2-sha256$1000$00$00"}});
        add("user_general", {{"id", 4}, {"pin", null}});
        for (int id = 101; id <= 106; ++id)
            add("user_general", {{"id", id}, {"deleted_at", 500}});
        add("user_general", {{"id", 3}, {"deleted_at", 500}});
        // Discounts: 12, 13 and 14 are named by a receipt, an item and a step; 15 by nothing.
        for (int id = 15; id >= 11; --id)
            add("discount", {{"id", id}, {"deleted_at", id == 11 ? null : QVariant(500)}});
        add("discount_step", {{"id", 2}, {"discount_id", 11}, {"deleted_at", 500}});
        add("discount_step", {{"id", 1}, {"discount_id", 14}});
        // Recipes, modifiers and stock items: the second of each is soft-deleted.
        for (const char *table : {"recipe", "recipe_change", "recipe_change_to", "nomenclature"}) {
            add(table, {{"id", 2}, {"deleted_at", 500}});
            add(table, {{"id", 1}});
        }

        // Documents.
        add("receipt", {{"uuid", "r1"}, {"legal_entity_id", 2}, {"discount_id", 12}, {"created_by", 101}});
        add("receipt", {{"uuid", "r2"}, {"legal_entity_id", null}, {"discount_id", null}, {"created_by", null}});
        add("shift_transaction", {{"uuid", "t1"}, {"finance_category_id", 4}, {"created_by", 102}});
        add("shift_transaction", {{"uuid", "t2"}, {"finance_category_id", null}});
        add("receipt_payment", {{"uuid", "p1"}, {"payment_type_id", 5}, {"created_by", 103}});
        add("order", {{"uuid", "o1"}, {"client_uuid", "c-c"}, {"table_id", 2}, {"created_by", 104}});
        add("order", {{"uuid", "o2"}, {"client_uuid", null}, {"table_id", null}});
        add("receipt_item", {{"uuid", "i1"}, {"menu_id", 4}, {"discount_id", 13}, {"created_by", 105}});
        add("receipt_item", {{"uuid", "i2"}, {"menu_id", null}, {"discount_id", null}});
        add("shift", {{"uuid", "s1"}, {"created_by", 106}});
    }

    // The columns each table cannot leave NULL, with filler values.
    static const QHash<QString, QVariantMap> &fillers()
    {
        static const QHash<QString, QVariantMap> values{
            {"legal_entity", {{"uuid", QString()}}},
            {"order_status", {}},
            {"barcode", {{"menu_id", 1}, {"barcode", "0"}}},
            {"client", {{"uuid", QString()}, {"is_active", 1}, {"is_male", 1}}},
            {"department", {{"name", "Отдел"}}},
            {"finance_category", {{"name", "Статья"}, {"created_at", 1}}},
            {"hall", {{"name", "Зал"}}},
            {"table",
             {{"hall_id", 1}, {"name", "Стол"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1},
              {"shape", "rectangle"}, {"max_guests", 4}}},
            {"payment_type", {{"type", "other"}, {"name", "Оплата"}, {"icon", "card"}}},
            {"menu_category", {{"uuid", QString()}, {"name", "Категория"}}},
            {"menu",
             {{"uuid", QString()}, {"name", "Блюдо"}, {"price", 10000}, {"is_bulk", 0}, {"is_active", 1},
              {"is_free_price", 0}, {"sort_position", 0}, {"created_at", 1}, {"updated_at", 1}}},
            {"user_general", {}},
            {"discount",
             {{"type", "simple"}, {"name", "Скидка"}, {"percent", 1000}, {"sum", 0}, {"description", ""},
              {"entity", "receipt"}, {"entity_io_type", "in"}, {"calc_type", "percent"}}},
            {"discount_step", {{"discount_id", 11}}},
            {"recipe", {{"uuid", QString()}, {"created_at", 1}, {"updated_at", 1}}},
            {"recipe_change", {}},
            {"recipe_change_to", {}},
            {"promo_image", {{"uuid", QString()}, {"image", "promo.png"}}},
            {"nomenclature", {{"uuid", QString()}, {"created_at", 1}, {"updated_at", 1}}},
            {"receipt_item_recipe_change", {{"uuid", QString()}, {"receipt_item_uuid", "i1"}}},
            {"keg", {{"uuid", QString()}}},
            {"receipt", {{"uuid", QString()}, {"shift_uuid", "s1"}, {"order_uuid", "o1"}}},
            {"order", {{"uuid", QString()}, {"shift_uuid", "s1"}}},
            {"receipt_item", {{"uuid", QString()}, {"receipt_uuid", "r1"}}},
            {"receipt_payment", {{"uuid", QString()}, {"payment_type_id", 1}, {"receipt_uuid", "r1"}}},
            {"shift_transaction",
             {{"uuid", QString()}, {"shift_uuid", "s1"}, {"type", "expense"}, {"amount", 100}, {"created_at", 1}}},
            {"shift", {{"uuid", QString()}, {"type", "general"}, {"number", 1}, {"created_at", 1}}},
        };
        return values;
    }
};

// The lines written through Logger::debugInfo, from any thread, while a capture is alive.
class LogCapture
{
public:
    struct Line
    {
        QString text;
        QByteArray function;
        int level = 0;
    };

    LogCapture()
    {
        QMutexLocker lock(&mutex());
        store().clear();
        Logger::writeToDb = &LogCapture::write;
    }
    ~LogCapture() { Logger::writeToDb = nullptr; }

    static QList<Line> lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }

    static QList<Line> atLevel(int level)
    {
        QList<Line> found;
        for (const Line &line : lines()) {
            if (line.level == level)
                found << line;
        }
        return found;
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QList<Line> &store()
    {
        static QList<Line> captured;
        return captured;
    }
    static void write(const QString &text, const QByteArray &, const QByteArray &function, int, int level)
    {
        QMutexLocker lock(&mutex());
        store() << Line{text, function, level};
    }
};

// Waits, with the event loop running, for a future and reports whether it
// finished without an exception.
template <typename T>
bool finishedCleanly(QFuture<T> future, QString *failure = nullptr)
{
    if (!TestSupport::waitFor(future))
        return false;
    try {
        future.waitForFinished();
    } catch (const AppException &exception) {
        if (failure)
            *failure = exception.message() + QLatin1Char(' ') + exception.description();
        return false;
    } catch (const QException &exception) {
        if (failure)
            *failure = QString::fromUtf8(exception.what());
        return false;
    }
    return !future.isCanceled();
}

} // namespace ReferenceFixtures

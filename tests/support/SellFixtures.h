#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Cases name only the fields they are about (see QueryFixtures.h).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

// The rows a register sale reads: menu items of every kind of line, payment
// types and objects, recipes and the marking-check log, and receipt lines and
// payments. Writers take the connection, so the tests' migrated database and
// the benchmark's own file share them.
namespace SellFixtures {

enum Menu : int {
    // A plain dish sold by the portion.
    Soup = 1,
    // A marked bottle (payment object code 33).
    Beer = 2,
    // Sold by weight.
    Cheese = 3,
    // Sold with a choice of recipe.
    Pizza = 4,
};

enum PaymentTypeId : int {
    Cash = 1,
    Card = 2,
    Qr = 3,
};

inline bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    bool ok = query.prepare(sql);
    for (int i = 0; ok && i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    ok = ok && query.exec();
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return ok;
}

inline bool addReferences(const QSqlDatabase &db)
{
    return exec(db, QStringLiteral("INSERT INTO kkt_payment_object (id, system_code, system_name, name) VALUES "
                                   "(1, '1', 'commodity', 'Товар'), (5, '33', 'marked', 'Маркированный товар')"))
        && exec(db, QStringLiteral(
                        "INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, sort_position, "
                        "created_at, updated_at, measurement_code, vat, kkt_payment_object_id) VALUES "
                        "(1, 'menu-1', 'Суп', 1000, 0, 1, 0, 1, 1, 1, '796', 'vat20', 1), "
                        "(2, 'menu-2', 'Пиво', 15000, 0, 1, 0, 2, 1, 1, '796', 'vat20', 5), "
                        "(3, 'menu-3', 'Сыр', 35271, 1, 1, 0, 3, 1, 1, '166', 'vat10', 1), "
                        "(4, 'menu-4', 'Пицца', 60000, 0, 1, 0, 4, 1, 1, '796', 'vat20', NULL)"))
        // Recipes are unique by uuid only: the back office may send one id twice.
        && exec(db, QStringLiteral("INSERT INTO recipe (id, uuid, name, created_at, updated_at) VALUES "
                                   "(9, 'recipe-9a', 'Большая', 1, 1), (9, 'recipe-9b', 'Большая', 1, 1)"))
        && exec(db, QStringLiteral("INSERT INTO payment_type (id, type, name, icon) VALUES "
                                   "(1, 'cash', 'Наличные', 'cash'), (2, 'card', 'Карта', 'card'), "
                                   "(3, 'qr', 'СБП', 'qr')"));
}

struct LineRow
{
    QString uuid;
    QString receipt;
    int menu = Soup;
    int price = 0;
    double quantity = 1;
    int total = 0;
    int menuPrice = 0;
    int discount = 0;
    int receiptDiscount = 0;
    bool recipeChange = false;
    QVariant recipe;
    QString markcode;
    qint64 createdAt = 1700000000;
    QVariant deletedAt;
};

inline bool addLine(const QSqlDatabase &db, const LineRow &row)
{
    return exec(db,
                QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, quantity, total, "
                               "menu_price, discount_amount, discount_receipt, is_recipe_change, recipe_id, markcode, "
                               "created_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {row.uuid, row.receipt, row.menu, row.price, row.quantity, row.total, row.menuPrice, row.discount,
                 row.receiptDiscount, row.recipeChange ? 1 : 0, row.recipe,
                 row.markcode.isEmpty() ? QVariant() : QVariant(row.markcode), row.createdAt, row.deletedAt});
}

inline bool addPayment(const QSqlDatabase &db, const QString &uuid, const QString &receipt, int type, int amount,
                       const QVariant &deletedAt = {})
{
    return exec(db,
                QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, deleted_at) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {uuid, type, receipt, amount, deletedAt});
}

// One online check of a marking code.
inline bool addCheck(const QSqlDatabase &db, const QString &reqId, const QString &timestamp, const QString &code,
                     const QVariant &inst = {}, const QVariant &version = {})
{
    return exec(db,
                QStringLiteral("INSERT INTO chz_logs (req_id, req_timestamp, code, inst, version, is_sync) "
                               "VALUES (?, ?, ?, ?, ?, 0)"),
                {reqId, timestamp, code, inst, version});
}

inline bool addFiscal(const QSqlDatabase &db, const QString &uuid, const QString &receipt, const QVariant &sign)
{
    return exec(db,
                QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_sign) "
                               "VALUES (?, ?, 'sell', ?)"),
                {uuid, receipt, sign});
}

} // namespace SellFixtures

#pragma once

#include "services/docsInBox/egais/DocsInBox.h"
#include "support/MigratedPointDatabase.h"
#include "support/QueryFixtures.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// A small point for the EGAIS outbox: strong-alcohol stock items with their
// menu positions and recipes, receipts of a legal entity, priced items, and
// outbox rows written as the repository writes them.
namespace EgaisFixtures {

using TestSupport::MigratedPointDatabase;

inline QString nomenclatureUuid(int id)
{
    return QStringLiteral("nom-uuid-%1").arg(id);
}

// A stock item sold as strong alcohol; type "recipe" sells it by recipe.
inline bool addStrongAlcohol(const MigratedPointDatabase &db, int id, const QString &type = QStringLiteral("goods"),
                             const QString &saleSpecification = QStringLiteral("strong_alcohol"))
{
    return db.exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, type, name, sale_specification, created_at, "
                                  "updated_at) VALUES (?, ?, ?, 'Водка', ?, 1, 1)"),
                   {id, nomenclatureUuid(id), type, saleSpecification});
}

// A menu position selling the stock item; its id is the menu id items carry.
inline bool addPosition(const MigratedPointDatabase &db, int menuId, int nomenclatureId)
{
    return QueryFixtures::addMenu(db, menuId, nomenclatureId);
}

inline bool addRecipe(const MigratedPointDatabase &db, int id, int nomenclatureId)
{
    return QueryFixtures::addRecipe(db, {.id = id, .uuid = QStringLiteral("recipe-uuid-%1").arg(id),
                                         .nomenclature = nomenclatureId});
}

inline bool addReceipt(const MigratedPointDatabase &db, const QString &uuid, int legalEntity = 1,
                       qint64 createdAt = 1700000000)
{
    return QueryFixtures::addReceipt(db, {.uuid = uuid, .order = QStringLiteral("order-1"),
                                          .shift = QStringLiteral("shift-1"), .legalEntity = legalEntity,
                                          .createdAt = createdAt});
}

// An item of the receipt at the price in kopecks; deletedAt set retires it.
inline bool addItem(const MigratedPointDatabase &db, const QString &uuid, const QString &receipt, int menuId,
                    int price, int recipeId = 0, const QVariant &deletedAt = {})
{
    return db.exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, recipe_id, price, total, "
                                  "quantity, created_at, updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 1, ?)"),
                   {uuid, receipt, menuId, recipeId, price, price, deletedAt});
}

inline DocsInBox row(const QString &uuid, const QString &operation, const QString &receipt, qint64 createdAt,
                     bool sent = false)
{
    DocsInBox row;
    row.uuid = uuid;
    row.operation = operation;
    row.receipt_uuid = receipt;
    row.legal_entity_id = 1;
    row.is_send = sent;
    row.status = sent ? ReceiptItemEgaisStatus::SUCCESS_STATUS : ReceiptItemEgaisStatus::PENDING_STATUS;
    row.created_at = createdAt;
    row.updated_at = createdAt;
    return row;
}

// An item row of a product: its integrator item id, receipt item and nomenclature.
inline DocsInBox itemRow(const QString &uuid, const QString &operation, const QString &receipt, qint64 createdAt,
                         const QString &dxbxItem, const QString &receiptItem, int nomenclatureId, bool sent = false)
{
    DocsInBox item = row(uuid, operation, receipt, createdAt, sent);
    item.dxbx_item_uuid = dxbxItem;
    item.receipt_item_uuid = receiptItem;
    item.nomenclature_id = nomenclatureId;
    return item;
}

// Writes the row with its own columns and row values, as the repository does.
inline bool addRow(const MigratedPointDatabase &db, const DocsInBox &row)
{
    const QStringList columns = row.columns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return db.exec(QStringLiteral("INSERT INTO docs_in_box (%1) VALUES (%2)")
                       .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   row.toRow());
}

} // namespace EgaisFixtures

#include "ReceiptItemRecipeChangeModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kReceiptItemRecipeChangePurge = QStringLiteral("DELETE FROM receipt_item_recipe_change WHERE deleted_at IS NOT NULL");
} // namespace

ReceiptItemRecipeChangeModel::ReceiptItemRecipeChangeModel(QObject *parent)
    : QObject(parent)
{
}

VoidFuture ReceiptItemRecipeChangeModel::insert(const QList<ReceiptItemRecipeChange> &list)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(list), ZT_FILE, __LINE__);
}

VoidFuture ReceiptItemRecipeChangeModel::insert(const ReceiptItemRecipeChange &line)
{
    ZT_SCOPE("insert");
    return StoreWrites::announced(this, EntityRepo::insertV2(line), ZT_FILE, __LINE__);
}

VoidFuture ReceiptItemRecipeChangeModel::updateChanged(const QList<ReceiptItemRecipeChange> &list)
{
    ZT_SCOPE("updateChanged");
    return StoreWrites::announced(this, EntityRepo::updateChangedV2(list), ZT_FILE, __LINE__);
}

VoidFuture ReceiptItemRecipeChangeModel::removeOldEntity(int day)
{
    Q_UNUSED(day)
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kReceiptItemRecipeChangePurge), ZT_FILE, "removeOldEntity", __LINE__);
}

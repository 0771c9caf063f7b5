#include "KegActionModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

KegActionModel::KegActionModel(QObject *parent)
    : QObject(parent)
{
}

KegActionModel::~KegActionModel() = default;

VoidFuture KegActionModel::insert(const KegAction &action)
{
    return StoreWrites::announced(this, EntityRepo::insert(&action), ZT_FILE, __LINE__);
}

VoidFuture KegActionModel::insert(const QList<KegAction> &list)
{
    return StoreWrites::announced(this, EntityRepo::insert(StoreWrites::pointers(list)), ZT_FILE, __LINE__);
}

VoidFuture KegActionModel::insert(const QList<KegAction *> &list)
{
    return StoreWrites::announced(this, EntityRepo::insert(StoreWrites::pointers(list)), ZT_FILE, __LINE__);
}

#include "KegModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kKegRemoveAll = QStringLiteral("DELETE FROM keg");
} // namespace

KegModel::KegModel(QObject *parent)
    : QObject(parent)
{
}

KegModel::~KegModel() = default;

VoidFuture KegModel::insert(const Keg &keg)
{
    return StoreWrites::logged(EntityRepo::insert(&keg), ZT_FILE, __LINE__);
}

VoidFuture KegModel::insert(const QList<Keg> &list)
{
    return StoreWrites::logged(EntityRepo::insert(StoreWrites::pointers(list)), ZT_FILE, __LINE__);
}

VoidFuture KegModel::insert(const QList<Keg *> &list)
{
    return StoreWrites::logged(EntityRepo::insert(StoreWrites::pointers(list)), ZT_FILE, __LINE__);
}

VoidFuture KegModel::removeAll()
{
    return AsyncSQLQuery::run(kKegRemoveAll);
}

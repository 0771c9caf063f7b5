#include "TapModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kTapRemoveAll = QStringLiteral("DELETE FROM tap");
} // namespace

TapModel::TapModel(QObject *parent)
    : QObject(parent)
{
}

TapModel::~TapModel() = default;

VoidFuture TapModel::insert(const Tap &tap)
{
    return StoreWrites::logged(EntityRepo::insert(&tap), ZT_FILE, __LINE__);
}

VoidFuture TapModel::insert(const QList<Tap> &list)
{
    return StoreWrites::logged(EntityRepo::insert(StoreWrites::pointers(list)), ZT_FILE, __LINE__);
}

VoidFuture TapModel::insert(const QList<Tap *> &list)
{
    return StoreWrites::logged(EntityRepo::insert(StoreWrites::pointers(list)), ZT_FILE, __LINE__);
}

VoidFuture TapModel::removeAll()
{
    return AsyncSQLQuery::run(kTapRemoveAll);
}

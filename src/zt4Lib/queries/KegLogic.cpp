#include "KegLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kKeg = QStringLiteral("SELECT * FROM keg WHERE uuid = ? LIMIT 1");
const QString kAction = QStringLiteral("SELECT * FROM keg_action WHERE uuid = ? LIMIT 1");

} // namespace

KegLogic::KegLogic(const QString &kegUuid)
    : m_kegUuid(kegUuid)
{
}

QFuture<Keg> KegLogic::keg() const
{
    return firstRecord<Keg>(kKeg, {m_kegUuid});
}

QFuture<KegAction> KegLogic::action(const QString &actionUuid) const
{
    return firstRecord<KegAction>(kAction, {actionUuid});
}

Keg KegLogic::counted(Keg keg)
{
    keg.used_quantity = KegLogic(keg.uuid).keg().result().used_quantity;
    return keg;
}

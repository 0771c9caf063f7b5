#include "KegLogic.h"

#include "queries/QueryAnswers.h"

namespace {

const QString kKeg = QStringLiteral("SELECT * FROM keg WHERE uuid = ?");

} // namespace

KegLogic::KegLogic(const QString &kegUuid)
    : m_kegUuid(kegUuid)
{
}

QFuture<Keg> KegLogic::keg() const
{
    return QueryAnswers::firstRecord<Keg>(kKeg, {m_kegUuid});
}

#include "TapLogic.h"

#include "queries/QueryAnswers.h"

#include <utility>

using namespace QueryAnswers;

namespace {

const QString kTap = QStringLiteral("SELECT * FROM tap WHERE id = ? LIMIT 1");
// The keg's columns only; a tap without a live keg yields NULLs (an invalid keg).
const QString kKegOnTap = QStringLiteral(
    "SELECT k.* FROM tap t LEFT JOIN keg k ON k.tap_id = t.id AND k.deleted_at IS NULL WHERE t.id = ? LIMIT 1");

} // namespace

TapLogic::TapLogic(QString tapId)
    : m_tapId(std::move(tapId))
{
}

QFuture<Tap> TapLogic::tap() const
{
    return firstRecord<Tap>(kTap, {m_tapId});
}

QFuture<Keg> TapLogic::keg() const
{
    return firstRecord<Keg>(kKegOnTap, {m_tapId});
}

#include "NomenclatureLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kNomenclature = QStringLiteral("SELECT * FROM nomenclature WHERE id = ? LIMIT 1");

} // namespace

NomenclatureLogic::NomenclatureLogic(int id)
    : m_id(id)
{
}

QFuture<Nomenclature> NomenclatureLogic::nomenclature() const
{
    return firstRecord<Nomenclature>(kNomenclature, {m_id});
}

#include "NomenclatureLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kNomenclatureById = QStringLiteral("SELECT * FROM nomenclature WHERE id = ? LIMIT 1");

} // namespace

NomenclatureLogic::NomenclatureLogic(int id)
    : m_id(id)
{
}

QFuture<Nomenclature> NomenclatureLogic::nomenclature() const
{
    return firstRecord<Nomenclature>(kNomenclatureById, {m_id});
}

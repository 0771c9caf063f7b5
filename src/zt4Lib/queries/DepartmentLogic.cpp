#include "DepartmentLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kLiveDepartments = QStringLiteral("SELECT * FROM department d WHERE d.deleted_at IS NULL ORDER BY d.id");

} // namespace

DepartmentLogic::DepartmentLogic(int id)
    : m_id(id)
{
}

QFuture<QList<Department>> DepartmentLogic::departments() const
{
    return recordList<Department>(kLiveDepartments, {});
}

#include "ShiftAmountModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kShiftAmountSelect = QStringLiteral("SELECT * FROM shift_amount WHERE shift_uuid = ? AND deleted_at IS NULL");
const QString kShiftAmountPurge = QStringLiteral(
    "DELETE FROM shift_amount WHERE deleted_at IS NOT NULL "
    "AND created_at < CAST(strftime('%s', 'now', ?) AS INTEGER)");
} // namespace

ShiftAmountModel::ShiftAmountModel(QObject *parent)
    : DocumentListModel<ShiftAmount>(parent)
{
}

QHash<int, QByteArray> ShiftAmountModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuidRole, "uuidRole"},
        {ShiftUuidRole, "shiftUuidRole"},
        {LegalEntityIdRole, "legalEntityIdRole"},
        {TypeRole, "typeRole"},
        {AmountRole, "amountRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
    };
}

void ShiftAmountModel::place(QList<ShiftAmount> &rows, const ShiftAmount &amount)
{
    const qsizetype row = firstRowOf(rows, amount.uuid);
    if (row < 0)
        rows.append(amount);
    else if (amount.deleted_at != 0)
        rows.removeAt(row);
    else
        rows[row] = amount;
}

QVariant ShiftAmountModel::roleData(const ShiftAmount &amount, int role) const
{
    switch (role) {
    case IdRole:
        return amount.id;
    case UuidRole:
        return amount.uuid;
    case ShiftUuidRole:
        return amount.shift_uuid;
    case LegalEntityIdRole:
        return amount.legal_entity_id;
    case TypeRole:
        return amount.type;
    case AmountRole:
        return amount.amount;
    case CreatedAtRole:
        return amount.created_at;
    case UpdatedAtRole:
        return amount.updated_at;
    case DeletedAtRole:
        return amount.deleted_at;
    default:
        return {};
    }
}

QString ShiftAmountModel::selectStatement() const
{
    return kShiftAmountSelect;
}

QString ShiftAmountModel::purgeStatement() const
{
    return kShiftAmountPurge;
}

VoidFuture ShiftAmountModel::update(QString uuid)
{
    ZT_SCOPE("update");
    return reload(kShiftAmountSelect, {uuid}, ZT_FILE, __LINE__);
}

VoidFuture ShiftAmountModel::removeOldEntity(int day)
{
    return purge(kShiftAmountPurge, {AsyncSQLQuery::daysBack(day)}, ZT_FILE, __LINE__);
}

VoidFuture ShiftAmountModel::insert(ShiftAmount *item)
{
    ZT_SCOPE("insert");
    const ShiftAmount copy = *item;
    return writeThenApply(EntityRepo::insert(item), [copy](QList<ShiftAmount> &rows) { place(rows, copy); }, ZT_FILE,
                          __LINE__);
}

VoidFuture ShiftAmountModel::insert(const QList<ShiftAmount *> &shiftAmountList)
{
    ZT_SCOPE("insert");
    QList<ShiftAmount> copies;
    copies.reserve(shiftAmountList.size());
    for (const ShiftAmount *item : shiftAmountList)
        copies.append(*item);
    return writeThenApply(EntityRepo::insert(StoreWrites::pointers(shiftAmountList)),
                          [copies](QList<ShiftAmount> &rows) {
                              for (const ShiftAmount &amount : copies)
                                  place(rows, amount);
                          },
                          ZT_FILE, __LINE__);
}

#include "ShiftTransactionModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "models/StoreWrites.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kShiftTransactionSelect = QStringLiteral("SELECT * FROM shift_transaction WHERE shift_uuid = ?");
const QString kShiftTransactionPurge = QStringLiteral(
    "DELETE FROM shift_transaction WHERE deleted_at IS NOT NULL "
    "OR NOT EXISTS (SELECT 1 FROM shift s WHERE s.uuid = shift_transaction.shift_uuid)");
} // namespace

ShiftTransactionModel::ShiftTransactionModel(QObject *parent)
    : DocumentListModel<ShiftTransaction>(parent)
{
}

QHash<int, QByteArray> ShiftTransactionModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuidRole, "uuidRole"},
        {ShiftUuidRole, "shiftUuidRole"},
        {TypeRole, "typeRole"},
        {CategoryIdRole, "categoryIdRole"},
        {IsFiscalRole, "isFiscalRole"},
        {LegalEntityIdRole, "legalEntityId"},
        {AmountRole, "amountRole"},
        {CommentRole, "commentRole"},
        {CreatedByRole, "createdByRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
        {ProcessedAtRole, "processedAtRole"},
    };
}

QVariant ShiftTransactionModel::roleData(const ShiftTransaction &transaction, int role) const
{
    switch (role) {
    case IdRole:
        return transaction.id;
    case UuidRole:
        return transaction.uuid;
    case ShiftUuidRole:
        return transaction.shift_uuid;
    case TypeRole:
        return transaction.type;
    case CategoryIdRole:
        return transaction.finance_category_id;
    case IsFiscalRole:
        return transaction.is_fiscal;
    case LegalEntityIdRole:
        return transaction.legal_entity_id;
    case AmountRole:
        return transaction.amount;
    case CommentRole:
        return transaction.comment;
    case CreatedByRole:
        return transaction.created_by;
    case CreatedAtRole:
        return transaction.created_at;
    case UpdatedAtRole:
        return transaction.updated_at;
    case DeletedAtRole:
        return transaction.deleted_at;
    case ProcessedAtRole:
        return transaction.processed_at;
    default:
        return {};
    }
}

ShiftTransaction ShiftTransactionModel::at(const int &row) const
{
    return recordAt(row);
}

QString ShiftTransactionModel::selectStatement() const
{
    return kShiftTransactionSelect;
}

QString ShiftTransactionModel::purgeStatement() const
{
    return kShiftTransactionPurge;
}

VoidFuture ShiftTransactionModel::update(QString uuid)
{
    ZT_SCOPE("update");
    return reload(kShiftTransactionSelect, {uuid}, ZT_FILE, __LINE__);
}

VoidFuture ShiftTransactionModel::insert(ShiftTransaction *transaction)
{
    ZT_SCOPE("insert");
    const ShiftTransaction copy = *transaction;
    auto change = [copy](QList<ShiftTransaction> &rows) {
        const qsizetype row = firstRowOf(rows, copy.uuid);
        if (row < 0)
            rows.append(copy);
        else
            rows[row] = copy;
    };
    if (!SqlTransaction::isOpen())
        return writeThenApply(EntityRepo::insert(transaction), change, ZT_FILE, __LINE__);
    // Inside the caller's transaction the reset waits for its commit: a list
    // that reloads on it would not see the row yet, and a rolled-back one never
    // shows. The caller, who waits for this answer before committing, gets it
    // once the row is written.
    VoidFuture written = EntityRepo::insert(transaction);
    return StoreWrites::logged(written.then([this, change] {
        SqlTransaction::afterCommit(
            [this, change] { writeThenApply(QtFuture::makeReadyFuture(), change, ZT_FILE, __LINE__); });
    }),
                               ZT_FILE, __LINE__);
}

VoidFuture ShiftTransactionModel::insert(const QList<ShiftTransaction *> &list)
{
    ZT_SCOPE("insert");
    return writeThenApply(EntityRepo::insert(StoreWrites::pointers(list)), [](QList<ShiftTransaction> &) {}, ZT_FILE,
                          __LINE__);
}

VoidFuture ShiftTransactionModel::removeOldEntity(int dayOld)
{
    Q_UNUSED(dayOld)
    return purge(kShiftTransactionPurge, {}, ZT_FILE, __LINE__);
}

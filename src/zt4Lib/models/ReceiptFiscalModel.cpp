#include "ReceiptFiscalModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kReceiptFiscalSelect = QStringLiteral("SELECT * FROM receipt_fiscal");
// A record that names no receipt at all is not an orphan of a purged receipt; it stays.
const QString kReceiptFiscalPurge = QStringLiteral(
    "DELETE FROM receipt_fiscal WHERE receipt_uuid IS NOT NULL "
    "AND NOT EXISTS (SELECT 1 FROM receipt r WHERE r.uuid = receipt_fiscal.receipt_uuid)");
} // namespace

ReceiptFiscalModel::ReceiptFiscalModel(QObject *parent)
    : DocumentListModel<ReceiptFiscal>(parent)
{
}

ReceiptFiscalModel::~ReceiptFiscalModel() = default;

QHash<int, QByteArray> ReceiptFiscalModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {DocNumberRole, "docNumberRole"},
        {DocSignRole, "docSignRole"},
        {ReceiptNumberRole, "receiptNumberRole"},
        {TotalRole, "totalRole"},
        {ShiftNumberRole, "shiftNumberRole"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAtRole"},
    };
}

QVariant ReceiptFiscalModel::roleData(const ReceiptFiscal &fiscal, int role) const
{
    switch (role) {
    case IdRole:
        return fiscal.id;
    case ReceiptUuidRole:
        return fiscal.receipt_uuid;
    case DocNumberRole:
        return fiscal.kkt_doc_number;
    case DocSignRole:
        return fiscal.kkt_doc_sign;
    case ReceiptNumberRole:
        return fiscal.kkt_receipt_number;
    case TotalRole:
        return fiscal.kkt_total;
    case ShiftNumberRole:
        return fiscal.kkt_shift_number;
    case CreatedAtRole:
        return fiscal.created_at;
    case UpdatedAtRole:
        return fiscal.updated_at;
    default:
        return {};
    }
}

ReceiptFiscal ReceiptFiscalModel::at(int row) const
{
    return recordAt(row);
}

QString ReceiptFiscalModel::selectStatement() const
{
    return kReceiptFiscalSelect;
}

QString ReceiptFiscalModel::purgeStatement() const
{
    return kReceiptFiscalPurge;
}

VoidFuture ReceiptFiscalModel::insert(ReceiptFiscal *fiscal)
{
    ZT_SCOPE("insert");
    const ReceiptFiscal copy = *fiscal;
    return writeThenApply(EntityRepo::insert(fiscal),
                          [copy](QList<ReceiptFiscal> &rows) {
                              if (!replaceEvery(rows, copy))
                                  rows.append(copy);
                          },
                          ZT_FILE, __LINE__);
}

VoidFuture ReceiptFiscalModel::update(QString uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    return reload(kReceiptFiscalSelect, {}, ZT_FILE, __LINE__);
}

VoidFuture ReceiptFiscalModel::removeOldEntity(int day)
{
    Q_UNUSED(day)
    return purge(kReceiptFiscalPurge, {}, ZT_FILE, __LINE__);
}

#include "ReceiptFiscalModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

namespace {
// A record that names no receipt at all is not an orphan of a purged receipt; it stays.
const QString kPurge = QStringLiteral(
    "DELETE FROM receipt_fiscal WHERE receipt_uuid IS NOT NULL "
    "AND NOT EXISTS (SELECT 1 FROM receipt r WHERE r.uuid = receipt_fiscal.receipt_uuid)");
} // namespace

ReceiptFiscalModel::ReceiptFiscalModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ReceiptFiscalModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

QVariant ReceiptFiscalModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return QVariant();
}

VoidFuture ReceiptFiscalModel::removeOldEntity(int day)
{
    Q_UNUSED(day)
    return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(kPurge), ZT_FILE, "removeOldEntity", __LINE__);
}

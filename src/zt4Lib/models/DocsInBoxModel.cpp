#include "DocsInBoxModel.h"

#include "db/AsyncSQLQuery.h"
#include "repositories/EntityRepo.h"
#include "services/docsInBox/egais/DocsInBox.h"

namespace {
// created_at is milliseconds; compared as whole seconds with the cut-off, both numbers.
const QString kDocsInBoxPurge = QStringLiteral(
    "DELETE FROM docs_in_box WHERE CAST(created_at AS INTEGER) / 1000 < CAST(strftime('%s', 'now', ?) AS INTEGER)");
} // namespace

DocsInBoxModel::DocsInBoxModel(QObject *parent)
    : QObject(parent)
{
}

VoidFuture DocsInBoxModel::insert(const DocsInBox &row)
{
    return EntityRepo::insert(static_cast<const SyncEntity *>(&row));
}

VoidFuture DocsInBoxModel::insert(const QList<DocsInBox> &rows)
{
    QList<SyncEntity *> records;
    records.reserve(rows.size());
    // The repository reads the values before it returns, so the list's own rows serve.
    for (const DocsInBox &row : rows)
        records.append(const_cast<DocsInBox *>(&row));
    return EntityRepo::insert(records);
}

VoidFuture DocsInBoxModel::removeOldEntity(int days)
{
    return AsyncSQLQuery::run(kDocsInBoxPurge, {AsyncSQLQuery::daysBack(days)});
}

VoidFuture DocsInBoxModel::removeOldEntity()
{
    return removeOldEntity(1);
}

#include "ModelTable.h"

#include <algorithm>

ModelTable::ModelTable(QList<Row> rows)
    : m_rows(std::move(rows))
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        Q_ASSERT_X(!m_byTable.contains(row.table), "ModelTable", "one row per table");
        Q_ASSERT_X(row.reloadStep == 0 || row.reload, "ModelTable", "a reload step needs a model with update()");
        Q_ASSERT_X(row.purgeStep == 0 || row.purge, "ModelTable",
                   "a purge step needs a model with removeOldEntity()");
        m_byTable.insert(row.table, i);
    }
}

const ModelTable::Row *ModelTable::row(const QString &table) const
{
    const auto found = m_byTable.constFind(table);
    return found == m_byTable.cend() ? nullptr : &m_rows.at(*found);
}

QList<const ModelTable::Row *> ModelTable::ordered(int Row::*step) const
{
    QList<const Row *> picked;
    for (const Row &row : m_rows) {
        if (row.*step > 0)
            picked << &row;
    }
    std::sort(picked.begin(), picked.end(), [step](const Row *a, const Row *b) { return a->*step < b->*step; });
    return picked;
}

QList<const ModelTable::Row *> ModelTable::reloadOrder() const
{
    return ordered(&Row::reloadStep);
}

QList<const ModelTable::Row *> ModelTable::purgeOrder() const
{
    return ordered(&Row::purgeStep);
}

QList<AsyncSQLQuery::Step> ModelTable::reloadSteps() const
{
    QList<AsyncSQLQuery::Step> steps;
    for (const Row *row : reloadOrder())
        steps.append(gated(row->model, row->reload));
    return steps;
}

QList<AsyncSQLQuery::Step> ModelTable::purgeSteps(int retentionDays) const
{
    QList<AsyncSQLQuery::Step> steps;
    for (const Row *row : purgeOrder()) {
        const int days = row->purgeAge == Age::Retention ? retentionDays : 0;
        steps.append(gated(row->model, [purge = row->purge, days] { return purge(days); }));
    }
    return steps;
}

void ModelTable::close() const
{
    QMutexLocker lock(&m_gate->mutex);
    m_gate->open = false;
}

AsyncSQLQuery::Step ModelTable::gated(const QString &name, std::function<VoidFuture()> start) const
{
    return {name, [gate = m_gate, start = std::move(start)]() -> VoidFuture {
                QMutexLocker lock(&gate->mutex);
                if (!gate->open) {
                    QFutureInterface<void> cancelled;
                    cancelled.reportStarted();
                    cancelled.reportCanceled();
                    cancelled.reportFinished();
                    return cancelled.future();
                }
                return start();
            }};
}

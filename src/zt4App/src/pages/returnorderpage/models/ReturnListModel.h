#pragma once

#include "core/Futures.h"
#include "viewmodel/NewestLoads.h"

#include <QAbstractListModel>
#include <QList>
#include <QModelIndex>
#include <QMutex>
#include <QString>
#include <QVariantList>

#include <memory>
#include <source_location>
#include <utility>

// The base of the return screen's lists: one statement fills each, on the
// pool, for one order or one receipt. The newest request decides what the
// list shows: loads may overlap, an older answer that arrives late is
// dropped, and clear() counts as a request too. Otherwise the cashier could
// see one receipt's lines under another receipt's chip, and send them to the
// return with the wrong receipt.
template <typename Row>
class ReturnListModel : public QAbstractListModel
{
public:
    ReturnListModel()
        : QAbstractListModel(nullptr)
    {
    }

    ReturnListModel(const ReturnListModel &) = delete;
    ReturnListModel &operator=(const ReturnListModel &) = delete;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        Q_UNUSED(parent)
        return int(rows.size());
    }

    // Empties the list now; a load still in flight no longer shows its rows.
    void clear()
    {
        ++m_request;
        replaceRows({});
    }

protected:
    // Runs sql on the pool, reads its rows with Row::fromRow there, and on
    // the GUI thread shows arrange(rows) when no newer request came since.
    // A failed statement keeps the rows and writes one warning. The future
    // ends once the newest request's rows are shown or its failure logged.
    template <typename Arrange>
    VoidFuture loadNewest(const QString &sql, const QVariantList &values, Arrange arrange, std::source_location where)
    {
        const quint64 request = ++m_request;
        return m_loads.load<Row>(
            this, sql, values, lock,
            [request, arrange](ReturnListModel *list, const QList<Row> &fresh) {
                if (request == list->m_request)
                    list->replaceRows(arrange(fresh));
            },
            where);
    }

    // New rows in place of the old: the change in count is announced at the
    // top of the list, then every row as changed, so that what follows
    // dataChanged (the page's amounts) follows every load with rows.
    void replaceRows(QList<Row> fresh)
    {
        const int before = int(rows.size());
        const int after = int(fresh.size());
        if (after > before) {
            beginInsertRows(QModelIndex(), 0, after - before - 1);
            rows = std::move(fresh);
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows(QModelIndex(), 0, before - after - 1);
            rows = std::move(fresh);
            endRemoveRows();
        } else {
            rows = std::move(fresh);
        }
        if (after != 0)
            Q_EMIT dataChanged(index(0), index(after - 1), {});
    }

    bool inRange(const QModelIndex &at) const { return at.row() >= 0 && at.row() < rows.size(); }

    // Held while a load reads its rows; the GUI thread's readers never take it.
    const std::shared_ptr<QMutex> lock = std::make_shared<QMutex>();
    QList<Row> rows;

private:
    quint64 m_request = 0;
    NewestLoads m_loads;
};

#pragma once

#include "EntityModel.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

#include <atomic>
#include <memory>
#include <utility>

// The reload, the purge and the row storage shared by the reference list
// models. The rows (and the index of a model that keeps one) are one
// immutable snapshot: the GUI thread swaps in a whole new one inside a model
// reset, and readers on any thread take the current one under a short lock,
// so a lookup on a pool thread sees the whole old list or the whole new one
// and keeps its copy alive while it reads.
template <typename Record, typename Key = int>
class ReferenceListModel : public EntityModel
{
public:
    struct Rows
    {
        QList<Record> list;
        // Key to row; empty in models that keep no index.
        QHash<Key, int> index;
        // Uuid to row, beside the key index; empty in models that keep none.
        QHash<QString, int> uuidIndex;
    };
    using Snapshot = std::shared_ptr<const Rows>;

    explicit ReferenceListModel(QObject *parent = nullptr)
        : EntityModel(parent), m_rows(std::make_shared<const Rows>())
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        Q_UNUSED(parent)
        return int(snapshot()->list.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const Snapshot rows = snapshot();
        const int row = index.row();
        if (row < 0 || row >= rows->list.size())
            return {};
        return roleData(rows->list.at(row), role);
    }

    // A failure is logged and handed on to the caller; the rows stay as they were.
    VoidFuture update(QString uuid = QString()) override
    {
        Q_UNUSED(uuid)
        const QByteArray name = className();
        Logger scope(ZT_FILE, name + "::update", __LINE__);
        const quint64 asked = reloadAsked();
        auto read = AsyncSQLQuery::read(selectStatement(), {}, [name](QSqlQuery &query) {
            Logger scope(ZT_FILE, name + "::fill", __LINE__);
            return AsyncSQLQuery::records<Record>(query);
        });
        auto installed = AsyncSQLQuery::applyOnGuiThread(
            this, read, [name, asked](ReferenceListModel *model, QList<Record> &records) {
                Logger scope(ZT_FILE, name + "::install", __LINE__);
                model->install(std::move(records), asked);
            });
        return AsyncSQLQuery::logAndPass(installed, ZT_FILE, name + "::update", __LINE__);
    }

    VoidFuture removeOldEntity(int day = 0) override
    {
        Q_UNUSED(day)
        const QString sql = purgeStatement();
        if (sql.isEmpty())
            return QtFuture::makeReadyFuture();
        const QByteArray name = className();
        return AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(sql), ZT_FILE, name + "::removeOldEntity", __LINE__);
    }

protected:
    // The fixed texts of the model's reload and purge; they carry no values.
    // An empty purge runs nothing.
    virtual QString selectStatement() const = 0;
    virtual QString purgeStatement() const = 0;
    // The field of a record that a role answers; an invalid variant for a role the model lacks.
    virtual QVariant roleData(const Record &record, int role) const = 0;
    // A model that keeps an index names the key of each record.
    virtual bool keepsIndex() const { return false; }
    virtual Key keyOf(const Record &record) const
    {
        Q_UNUSED(record)
        return Key();
    }

    // A model that also finds rows by uuid names the uuid of each record.
    virtual bool keepsUuidIndex() const { return false; }
    virtual QString uuidOf(const Record &record) const
    {
        Q_UNUSED(record)
        return QString();
    }

    Snapshot snapshot() const
    {
        QMutexLocker lock(&m_mutex);
        return m_rows;
    }

    Record recordAt(int row) const
    {
        const Snapshot rows = snapshot();
        return row >= 0 && row < rows->list.size() ? rows->list.at(row) : Record();
    }

    // The record the index gives for a key, or a default one.
    Record recordByKey(const Key &key) const
    {
        const Snapshot rows = snapshot();
        const auto found = rows->index.constFind(key);
        if (found == rows->index.cend() || *found < 0 || *found >= rows->list.size())
            return Record();
        return rows->list.at(*found);
    }

    // The record the uuid index gives, or a default one.
    Record recordByUuid(const QString &uuid) const
    {
        const Snapshot rows = snapshot();
        const auto found = rows->uuidIndex.constFind(uuid);
        if (found == rows->uuidIndex.cend() || *found < 0 || *found >= rows->list.size())
            return Record();
        return rows->list.at(*found);
    }

    int rowByKey(const Key &key) const
    {
        const Snapshot rows = snapshot();
        return rows->index.value(key, -1);
    }

    // The first row, from 0 on, that matches; -1 when none does.
    template <typename Predicate>
    int findRow(Predicate matches) const
    {
        const Snapshot rows = snapshot();
        for (int row = 0; row < rows->list.size(); ++row) {
            if (matches(rows->list.at(row)))
                return row;
        }
        return -1;
    }

    template <typename Predicate>
    Record findRecord(Predicate matches) const
    {
        const Snapshot rows = snapshot();
        for (const Record &record : rows->list) {
            if (matches(record))
                return record;
        }
        return Record();
    }

    // Any thread: the number of a reload asked for now, which its install hands back.
    quint64 reloadAsked() { return m_reloadsAsked.fetch_add(1) + 1; }

    // GUI thread only: the reloaded records, with the index rebuilt beside
    // them (a later row of a key wins), become the rows in one model reset.
    // Reloads read side by side on the pool, so one asked for before the rows
    // installed last may end after them: its older rows are dropped.
    void install(QList<Record> records, quint64 asked)
    {
        if (asked < m_reloadInstalled)
            return;
        m_reloadInstalled = asked;
        Rows rows;
        rows.list = std::move(records);
        if (keepsIndex()) {
            rows.index.reserve(rows.list.size());
            for (int row = 0; row < rows.list.size(); ++row)
                rows.index.insert(keyOf(rows.list.at(row)), row);
        }
        if (keepsUuidIndex()) {
            rows.uuidIndex.reserve(rows.list.size());
            for (int row = 0; row < rows.list.size(); ++row)
                rows.uuidIndex.insert(uuidOf(rows.list.at(row)), row);
        }
        beginResetModel();
        swapRows(std::move(rows));
        endResetModel();
    }

    // GUI thread only: the new rows are visible to every reader from now on.
    // The caller signals the reset when views must follow.
    void swapRows(Rows rows)
    {
        Snapshot next = std::make_shared<const Rows>(std::move(rows));
        {
            QMutexLocker lock(&m_mutex);
            m_rows.swap(next);
        }
        // The old snapshot is released here, outside the lock, unless a reader still holds it.
    }

    // Changes the rows in place, on the calling thread, without a model
    // reset: a copy of the current rows is edited and swapped in under the
    // lock, so two edits never lose one another and readers still see whole
    // lists. The edit must keep any index in step with the list itself.
    template <typename Edit>
    void editRows(Edit edit)
    {
        QMutexLocker lock(&m_mutex);
        Rows rows = *m_rows;
        edit(rows);
        Snapshot next = std::make_shared<const Rows>(std::move(rows));
        m_rows.swap(next);
        lock.unlock();
    }

    QByteArray className() const { return QByteArray(metaObject()->className()); }

private:
    mutable QMutex m_mutex;
    Snapshot m_rows;
    std::atomic<quint64> m_reloadsAsked{0};
    quint64 m_reloadInstalled = 0;
};

#pragma once

#include "core/Futures.h"
#include "db/AsyncSQLQuery.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The environment's one list of its models, keyed by the synchronised table
// each one owns: what a notification for the table does, where the model
// stands in the full reload and where in the retention pass, with the age it
// purges by. Both orders are fixed and part of the result: the reload shows
// the reference data in a known sequence, and each purge takes what an
// earlier one left without its parent.
class ModelTable
{
public:
    // The age a purge is given.
    enum class Age {
        None,     // 0: the model purges by its own rule
        Retention // the terminal's retention period in days
    };

    struct Row
    {
        QString table;
        // The environment's member, as steps and log lines name it; empty for a
        // table that belongs to no model.
        QString model;
        // What a notification for the table does; empty: nothing.
        std::function<void()> synced;
        // Place in the full reload's chain, from 1; 0: not reloaded there.
        int reloadStep = 0;
        std::function<VoidFuture()> reload;
        // Place in the retention pass, from 1; 0: never purged.
        int purgeStep = 0;
        Age purgeAge = Age::None;
        std::function<VoidFuture(int days)> purge;
        // The tables whose views this table's rows change too (a keg's actions count its volume).
        QStringList follows = {};

        Row following(QStringList tables) const
        {
            Row row = *this;
            row.follows = std::move(tables);
            return row;
        }
    };

    explicit ModelTable(QList<Row> rows);

    // Called by the models' owner before they are destroyed: a reload or purge
    // chain still running starts none of its later steps (they end cancelled).
    void close() const;

    const QList<Row> &rows() const { return m_rows; }
    // The row of a table, compared exactly; null for a table in no row.
    const Row *row(const QString &table) const;

    // The rows of the full reload and of the retention pass, each in its order.
    QList<const Row *> reloadOrder() const;
    QList<const Row *> purgeOrder() const;

    // The same as steps named after the models; a purge step passes its age,
    // retentionDays or 0.
    QList<AsyncSQLQuery::Step> reloadSteps() const;
    QList<AsyncSQLQuery::Step> purgeSteps(int retentionDays) const;

    // A model row: Model::update() is the reload step and
    // Model::removeOldEntity(days) the purge step, when the row places them.
    template <typename Model>
    static Row of(const char *table, const char *name, Model &model, std::function<void()> synced, int reloadStep,
                  int purgeStep = 0, Age purgeAge = Age::None)
    {
        Row row{QString::fromLatin1(table), QString::fromLatin1(name), std::move(synced), reloadStep, {}, purgeStep,
                purgeAge, {}, {}};
        if constexpr (requires { model.update(); })
            row.reload = [&model] { return model.update(); };
        if constexpr (requires { model.removeOldEntity(0); })
            row.purge = [&model](int days) { return model.removeOldEntity(days); };
        return row;
    }

    // What most notifications do: reload the model's rows, or tell a store's views to query again.
    template <typename Model>
    static std::function<void()> reloads(Model &model)
    {
        return [&model] { model.update(); };
    }
    template <typename Model>
    static std::function<void()> resets(Model &model)
    {
        return [&model] { Q_EMIT model.modelReset(); };
    }

private:
    struct Gate
    {
        QMutex mutex;
        bool open = true;
    };
    // A step starts under the gate's lock, so close() waits for a starting step
    // and no step starts after it.
    AsyncSQLQuery::Step gated(const QString &name, std::function<VoidFuture()> start) const;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    QList<const Row *> ordered(int Row::*step) const;

    QList<Row> m_rows;
    QHash<QString, qsizetype> m_byTable;
};

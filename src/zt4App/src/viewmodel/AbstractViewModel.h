#pragma once

#include "core/Futures.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <source_location>
#include <type_traits>
#include <utility>

// The base of the lists that one SQL statement fills. A list reloads when a
// model it follows resets or its filter changes, but only while its page has
// switched it on; a list that is off remembers that it is out of date and
// reloads once when switched on again. The statement and the parsing run on the
// pool; the rows are swapped and the model signals emitted on the GUI thread.
//
// At most one reload of a list is in flight. A request that arrives during one
// is kept and runs once after it, so the rows end up matching the latest
// filter instead of whichever statement happened to finish last.
//
// A subclass implements templateUpdate() with reload(), answers data() and
// roleNames(), and connects the reset signals of what it follows to update().
template <typename T>
class AbstractViewModel : public QAbstractListModel
{
public:
    AbstractViewModel()
        : QAbstractListModel(nullptr)
    {
    }
    ~AbstractViewModel() override = default;

    AbstractViewModel(const AbstractViewModel &) = delete;
    AbstractViewModel &operator=(const AbstractViewModel &) = delete;

    // Asks for a reload: marks the list dirty while it is off, starts one
    // when idle, and keeps one for after the reload in flight otherwise.
    void update()
    {
        if (!enabled) {
            dirty = true;
            return;
        }
        if (updating) {
            m_again = true;
            return;
        }
        templateUpdate();
    }

    // Switching off only stops reloads: nothing in flight is cancelled and the
    // rows stay. Switching on reloads once when something was asked meanwhile.
    void setEnabled(bool on)
    {
        enabled = on;
        if (!on || !dirty)
            return;
        dirty = false;
        if (updating)
            m_again = true;
        else
            templateUpdate();
    }

    bool isEnabled() const { return enabled; }
    bool isUpdating() const { return updating; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        Q_UNUSED(parent)
        return int(rows.size());
    }

    // Starts one reload (normally through reload()). Called on the GUI thread.
    virtual void templateUpdate() = 0;

protected:
    // How new rows reach the views: by announcing the change in count at the
    // top of the list and refreshing every row, by a model reset, or by
    // matching the rows by rowKey() (only the rows that came or went are
    // announced, every kept row stays where the views have it, refreshed).
    enum class Apply { RowCount, Reset, Keyed };

    // The identity of a row for the keyed apply.
    virtual QString rowKey(const T &row) const
    {
        Q_UNUSED(row)
        return {};
    }
    // Whether two rows are the same one; a list with a cheaper test than its keys' text gives it.
    virtual bool sameKey(const T &a, const T &b) const { return rowKey(a) == rowKey(b); }
    // Whether a kept row shows nothing new: the keyed apply then leaves it untold. A list whose
    // roles all come from its rows gives it; by default every kept row is refreshed.
    virtual bool sameRow(const T &held, const T &fresh) const
    {
        Q_UNUSED(held)
        Q_UNUSED(fresh)
        return false;
    }

    // What a parse hands to the GUI thread: the rows and one value of the
    // list's own (the order list's current row, for example).
    template <typename Extra>
    struct Loaded
    {
        QList<T> rows;
        Extra extra{};
        // The parse found the rows held as they were: the views are told nothing, the GUI
        // thread walks no row (rows is then left empty).
        bool unchanged = false;
    };

    // Runs one reload: the statement and parse(QSqlQuery &) -> Loaded<Extra>
    // on the pool under the lock, then on the GUI thread the rows are applied,
    // store(Extra) keeps the list's own value together with them, and
    // rowsApplied() follows. A failed statement keeps the rows and writes one
    // warning. The answer finishes once the rows are applied or the failure is
    // logged; it is cancelled when the list is gone by then.
    template <typename Extra, typename Parse, typename Store>
    VoidFuture reload(const QString &sql, const QVariantList &values, Apply mode, Parse parse, Store store,
                      std::source_location where = std::source_location::current())
    {
        struct Outcome
        {
            Loaded<Extra> loaded;
            bool failed = false;
            QString failure;
            std::exception_ptr foreign;
        };

        updating = true;
        auto work = [sql, values, parse, parseLock = lock]() {
            Outcome outcome;
            try {
                // Kept prepared: a list reloads after every change it follows.
                PreparedQueries::read(sql, values, [&](QSqlQuery &query) {
                    QMutexLocker locker(parseLock.get());
                    outcome.loaded = parse(query);
                });
            } catch (const AppException &exception) {
                outcome.failed = true;
                outcome.failure = AsyncSQLQuery::failureText(exception);
            } catch (...) {
                outcome.failed = true;
                outcome.foreign = std::current_exception();
            }
            return outcome;
        };
        // Foreign failures end the answer as they came, after the list is idle again.
        auto foreign = std::make_shared<std::exception_ptr>();
        const QByteArray file = extractFileName(where.file_name());
        const QByteArray function(where.function_name());
        const int line = int(where.line());
        VoidFuture applied = AsyncSQLQuery::applyOnGuiThread(
            this, AsyncSQLQuery::offGuiThread(std::move(work)),
            [mode, store, foreign, file, function, line](AbstractViewModel *list, Outcome outcome) mutable {
                if (outcome.failed) {
                    if (outcome.foreign)
                        *foreign = outcome.foreign;
                    else
                        Logger::debugInfo(outcome.failure, file, function, line, Logger::Warning);
                } else if (outcome.loaded.unchanged) {
                    store(std::move(outcome.loaded.extra));
                } else {
                    list->applyRows(std::move(outcome.loaded.rows), mode,
                                    [&] { store(std::move(outcome.loaded.extra)); });
                }
                list->reloadEnded(!outcome.failed);
            });
        return applied.then([foreign]() {
            if (*foreign)
                std::rethrow_exception(*foreign);
        });
    }

    // On the pool: the rows a statement answers, in its order. A row that has not changed keeps the
    // one the list held (taken by reload() as it starts), so a reload allocates, and the GUI thread
    // frees, only what changed; madeAnew sees each row that is not kept before it is listed.
    template <typename KeyOf, typename MadeAnew>
    static QList<T> recordsKeepingHeld(QSqlQuery &query, const QList<T> &held, KeyOf keyOf, MadeAnew madeAnew)
    {
        QHash<std::invoke_result_t<KeyOf, const T &>, qsizetype> heldAt;
        heldAt.reserve(held.size());
        for (qsizetype i = 0; i < held.size(); ++i)
            heldAt.insert(keyOf(held.at(i)), i);
        QList<T> fresh;
        fresh.reserve(held.size() + 1);
        while (query.next()) {
            T row;
            row.fromRow(query);
            const auto found = heldAt.constFind(keyOf(row));
            if (found != heldAt.cend() && held.at(*found) == row) {
                fresh.append(held.at(*found));
            } else {
                madeAnew(row);
                fresh.append(std::move(row));
            }
        }
        return fresh;
    }

    template <typename KeyOf>
    static QList<T> recordsKeepingHeld(QSqlQuery &query, const QList<T> &held, KeyOf keyOf)
    {
        return recordsKeepingHeld(query, held, keyOf, [](T &) {});
    }

    // The same with the rows alone, read by T::fromRow.
    VoidFuture reload(const QString &sql, const QVariantList &values, Apply mode,
                      std::source_location where = std::source_location::current())
    {
        struct None
        {
        };
        return reload<None>(
            sql, values, mode, [](QSqlQuery &query) { return Loaded<None>{AsyncSQLQuery::records<T>(query), {}}; },
            [](None) {}, where);
    }

    // Replaces the rows on the GUI thread with the notifications of the apply
    // mode; between(), when given, runs while the views wait for the new rows.
    template <typename Between>
    void applyRows(QList<T> fresh, Apply mode, Between between)
    {
        if (mode == Apply::Keyed) {
            if (applyKeyed(fresh, between))
                return;
            mode = Apply::Reset;
        }
        previousCount = int(rows.size());
        const int d = int(fresh.size()) - previousCount;
        if (mode == Apply::Reset || d == 0 || d == -1) {
            beginResetModel();
            rows = std::move(fresh);
            between();
            endResetModel();
            return;
        }
        if (d > 0) {
            beginInsertRows(QModelIndex(), 0, d - 1);
            rows = std::move(fresh);
            between();
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), 0, -d - 1);
            rows = std::move(fresh);
            between();
            endRemoveRows();
        }
        if (!rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1), {});
    }
    void applyRows(QList<T> fresh, Apply mode)
    {
        applyRows(std::move(fresh), mode, [] {});
    }

    // The keyed apply: the rows that left are removed and the new ones
    // inserted where they stand, in runs; a kept row that changed its place
    // among the others leaves and comes back where the new list puts it (the
    // fewest such rows), so the views keep every other row. Then the rows that
    // changed are refreshed. False, with nothing changed, when keys repeat: the
    // caller then resets.
    template <typename Between>
    bool applyKeyed(const QList<T> &fresh, Between between)
    {
        // The same rows in the same places, as after most reloads: no keys to hash.
        bool sameRows = fresh.size() == rows.size();
        for (qsizetype i = 0; sameRows && i < fresh.size(); ++i)
            sameRows = sameKey(rows.at(i), fresh.at(i));
        if (sameRows) {
            previousCount = int(rows.size());
            refreshChanged(fresh, between);
            return true;
        }
        QHash<QString, qsizetype> freshAt;
        freshAt.reserve(fresh.size());
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            if (freshAt.contains(rowKey(fresh.at(i))))
                return false;
            freshAt.insert(rowKey(fresh.at(i)), i);
        }
        QSet<QString> held;
        held.reserve(rows.size());
        // The new places of the kept rows, in the order held.
        QList<qsizetype> places;
        QStringList keptKeys;
        for (const T &row : std::as_const(rows)) {
            const QString key = rowKey(row);
            if (held.contains(key))
                return false;
            held.insert(key);
            const auto found = freshAt.constFind(key);
            if (found == freshAt.cend())
                continue;
            places << *found;
            keptKeys << key;
        }
        const QSet<QString> staying = inPlace(places, keptKeys);
        previousCount = int(rows.size());
        // Leaving rows, from the bottom up, a run at a time.
        for (qsizetype end = rows.size() - 1; end >= 0;) {
            if (staying.contains(rowKey(rows.at(end)))) {
                --end;
                continue;
            }
            qsizetype first = end;
            while (first > 0 && !staying.contains(rowKey(rows.at(first - 1))))
                --first;
            beginRemoveRows(QModelIndex(), int(first), int(end));
            rows.remove(first, end - first + 1);
            endRemoveRows();
            end = first - 1;
        }
        // Coming rows, from the top down, each run where the new list puts it; room for all of
        // them at once, so the list is not copied again for each run.
        rows.reserve(fresh.size());
        for (qsizetype at = 0; at < fresh.size();) {
            if (staying.contains(rowKey(fresh.at(at)))) {
                ++at;
                continue;
            }
            qsizetype last = at;
            while (last + 1 < fresh.size() && !staying.contains(rowKey(fresh.at(last + 1))))
                ++last;
            beginInsertRows(QModelIndex(), int(at), int(last));
            for (qsizetype i = at; i <= last; ++i)
                rows.insert(i, fresh.at(i));
            endInsertRows();
            at = last + 1;
        }
        refreshChanged(fresh, between);
        return true;
    }

    // The keys of the kept rows that stay where they are: the longest run of them whose new
    // places rise in the order held; the others move.
    static QSet<QString> inPlace(const QList<qsizetype> &places, const QStringList &keys)
    {
        // tails[k]: the index (into places) of the smallest last place of a rising run of k + 1.
        QList<qsizetype> tails;
        QList<qsizetype> before(places.size(), -1);
        for (qsizetype i = 0; i < places.size(); ++i) {
            const auto at = std::lower_bound(tails.begin(), tails.end(), places.at(i),
                                             [&places](qsizetype tail, qsizetype place) { return places.at(tail) < place; });
            if (at != tails.begin())
                before[i] = *(at - 1);
            if (at == tails.end())
                tails.append(i);
            else
                *at = i;
        }
        QSet<QString> staying;
        staying.reserve(tails.size());
        for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before.at(i))
            staying.insert(keys.at(i));
        return staying;
    }

    // Takes the fresh rows over the held ones of the same keys in the same places and tells the
    // views of the runs of rows that changed, so a reload that changed one dish of a long menu
    // does not make every tile read all its roles again.
    template <typename Between>
    void refreshChanged(const QList<T> &fresh, Between between)
    {
        QList<std::pair<int, int>> runs;
        for (qsizetype at = 0; at < fresh.size();) {
            if (sameRow(rows.at(at), fresh.at(at))) {
                ++at;
                continue;
            }
            qsizetype last = at;
            while (last + 1 < fresh.size() && !sameRow(rows.at(last + 1), fresh.at(last + 1)))
                ++last;
            runs.append({int(at), int(last)});
            at = last + 1;
        }
        rows = fresh;
        between();
        for (const auto &[first, last] : std::as_const(runs))
            Q_EMIT dataChanged(index(first), index(last), {});
    }

    // After new rows are in place (not after a failure): the list's own signal.
    virtual void rowsApplied() {}

    // The row that takes the place of row once it is removed: the one before
    // it from row 2 on, else the one after it, else row 0; -1 on an empty list.
    int rowAfterRemoval(int row) const
    {
        if (rows.isEmpty())
            return -1;
        if (row >= 2)
            return row - 1 < rows.size() ? row - 1 : -1;
        return row + 1 < rows.size() ? row + 1 : 0;
    }

    // Held while a reload parses; the GUI thread's readers never take it.
    // Shared with the parse in flight, which may outlive the list.
    const std::shared_ptr<QMutex> lock = std::make_shared<QMutex>();
    QList<T> rows;
    int previousCount = 0;
    std::atomic_bool enabled{false};
    std::atomic_bool dirty{false};
    std::atomic_bool updating{false};

private:
    void reloadEnded(bool applied)
    {
        updating = false;
        if (applied)
            rowsApplied();
        if (m_again && !updating) {
            m_again = false;
            update();
        }
    }

    // A request came while a reload was in flight (GUI thread only).
    bool m_again = false;
};

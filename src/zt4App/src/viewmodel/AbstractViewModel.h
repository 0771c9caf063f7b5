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
#include <QThreadPool>
#include <QVariantList>

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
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
// The rows a list lets go of are freed on the pool: thousands of them take the
// GUI thread milliseconds, a good part of a frame.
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

    // The keyed apply's tests as plain functions of the rows, for a list that gives them to
    // matchOnPool() instead of overriding rowKey(), sameKey() and sameRow(). Its reloads then
    // match the new rows with the held ones on the pool (where the list may be gone by then),
    // and the GUI thread only carries out what came, went and changed.
    struct RowRules
    {
        QString (*key)(const T &) = nullptr;
        bool (*sameKey)(const T &, const T &) = nullptr;
        bool (*sameRow)(const T &, const T &) = nullptr;
    };
    void matchOnPool(const RowRules &rules) { m_rules = rules; }

    // The identity of a row for the keyed apply.
    virtual QString rowKey(const T &row) const { return m_rules.key ? m_rules.key(row) : QString(); }
    // Whether two rows are the same one; a list with a cheaper test than its keys' text gives it.
    virtual bool sameKey(const T &a, const T &b) const
    {
        return m_rules.sameKey ? m_rules.sameKey(a, b) : rowKey(a) == rowKey(b);
    }
    // Whether a kept row shows nothing new: the keyed apply then leaves it untold. A list whose
    // roles all come from its rows gives it; by default every kept row is refreshed.
    virtual bool sameRow(const T &held, const T &fresh) const { return m_rules.sameRow && m_rules.sameRow(held, fresh); }

    // What a keyed apply does, found from the rows held and the new ones alone: the runs of
    // rows that leave (from the bottom up, as places in the list held), the runs that come
    // (from the top down, as places in the new list) and the runs of rows that show something
    // new once all are in place. Repeated keys make no plan: the list resets instead.
    struct KeyedPlan
    {
        bool repeats = false;
        QList<std::pair<qsizetype, qsizetype>> leaving;
        QList<std::pair<qsizetype, qsizetype>> coming;
        QList<std::pair<qsizetype, qsizetype>> changed;

        bool movesRows() const { return !leaving.isEmpty() || !coming.isEmpty(); }
    };

    // A reload's rows matched on the pool: the snapshot of the rows held it was matched with,
    // the plan and, for a plan that moves rows, the list as it stands after each of its steps
    // (the GUI thread only swaps them in), or for a plan of many steps a copy of the held rows
    // of the list's own, in which the GUI thread moves them without copying them all first.
    struct Matched
    {
        QList<T> held;
        KeyedPlan plan;
        QList<QList<T>> stages;
        QList<T> working;
    };
    // The most steps a plan's stages are made for: each is a copy of the whole list.
    static constexpr qsizetype kStagedSteps = 8;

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
            std::shared_ptr<Matched> matched;
            bool failed = false;
            QString failure;
            std::exception_ptr foreign;
        };

        updating = true;
        // Matched on the pool with the rows held as the reload starts, when the list gives its rules.
        const bool onPool = mode == Apply::Keyed && m_rules.key;
        auto work = [sql, values, parse, parseLock = lock, rules = m_rules, held = onPool ? rows : QList<T>(),
                     onPool]() {
            Outcome outcome;
            try {
                // Kept prepared: a list reloads after every change it follows.
                PreparedQueries::read(sql, values, [&](QSqlQuery &query) {
                    QMutexLocker locker(parseLock.get());
                    outcome.loaded = parse(query);
                });
                if (onPool && !outcome.loaded.unchanged)
                    outcome.matched = matched(held, outcome.loaded.rows, rules);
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
                    list->applyRows(list->shownRows(std::move(outcome.loaded.rows)), mode,
                                    [&] { store(std::move(outcome.loaded.extra)); }, outcome.matched.get());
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
    // A keyed apply takes the plan matched on the pool while the rows it was
    // matched with are still the ones held, and matches them here otherwise.
    template <typename Between>
    void applyRows(QList<T> fresh, Apply mode, Between between, Matched *matched = nullptr)
    {
        QList<QList<T>> spent;
        QList<QList<T>> stages;
        if (matched) {
            stages = std::move(matched->stages);
            spent << std::move(matched->working);
            spent << std::move(matched->held);
        }
        if (mode == Apply::Keyed) {
            const bool planned = matched && spent.last().constData() == rows.constData()
                && spent.last().size() == rows.size();
            const KeyedPlan plan = planned ? std::move(matched->plan)
                                           : planKeyed(
                                                 rows, fresh, [this](const T &row) { return rowKey(row); },
                                                 [this](const T &a, const T &b) { return sameKey(a, b); },
                                                 [this](const T &a, const T &b) { return sameRow(a, b); });
            if (!plan.repeats) {
                applyPlan(fresh, plan, planned ? std::move(stages) : QList<QList<T>>(),
                          planned ? std::move(spent.first()) : QList<T>(), between, spent);
                letGo(std::move(spent));
                return;
            }
            mode = Apply::Reset;
        }
        previousCount = int(rows.size());
        const int d = int(fresh.size()) - previousCount;
        if (mode == Apply::Reset || d == 0 || d == -1) {
            beginResetModel();
            spent << std::exchange(rows, std::move(fresh));
            between();
            endResetModel();
            letGo(std::move(spent));
            return;
        }
        if (d > 0) {
            beginInsertRows(QModelIndex(), 0, d - 1);
            spent << std::exchange(rows, std::move(fresh));
            between();
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), 0, -d - 1);
            spent << std::exchange(rows, std::move(fresh));
            between();
            endRemoveRows();
        }
        letGo(std::move(spent));
        if (!rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1), {});
    }
    void applyRows(QList<T> fresh, Apply mode)
    {
        applyRows(std::move(fresh), mode, [] {});
    }

    // The keyed plan: a kept row that changed its place among the others leaves and comes
    // back where the new list puts it (the fewest such rows), so the views keep every other
    // row; the rows that left are removed and the new ones inserted where they stand, in runs.
    // Then the rows that changed are refreshed. Plain functions of the rows: it also runs on
    // the pool.
    template <typename Key, typename SameKey, typename SameRow>
    static KeyedPlan planKeyed(const QList<T> &held, const QList<T> &fresh, Key key, SameKey sameKey,
                               SameRow sameRow)
    {
        KeyedPlan plan;
        // Whether each held row, and each new one, stays where the views have it; and for a new
        // row that stays, the held one it was.
        QList<bool> heldStays(held.size(), false);
        QList<bool> freshStays(fresh.size(), false);
        QList<qsizetype> was(fresh.size(), -1);
        // The rows the same at the top and at the bottom stay as they are: most reloads change a
        // few rows in one place, and only the rows between are matched by their keys.
        qsizetype head = 0;
        while (head < held.size() && head < fresh.size() && sameKey(held.at(head), fresh.at(head)))
            ++head;
        qsizetype tail = 0;
        while (tail < held.size() - head && tail < fresh.size() - head
               && sameKey(held.at(held.size() - 1 - tail), fresh.at(fresh.size() - 1 - tail)))
            ++tail;
        const auto stays = [&](qsizetype from, qsizetype to) {
            heldStays[from] = true;
            freshStays[to] = true;
            was[to] = from;
        };
        for (qsizetype i = 0; i < head; ++i)
            stays(i, i);
        for (qsizetype k = 1; k <= tail; ++k)
            stays(held.size() - k, fresh.size() - k);
        if (head + tail < held.size() || head + tail < fresh.size()) {
            QHash<QString, qsizetype> freshAt;
            freshAt.reserve(fresh.size() - head - tail);
            for (qsizetype i = head; i < fresh.size() - tail; ++i) {
                const QString k = key(fresh.at(i));
                if (freshAt.contains(k)) {
                    plan.repeats = true;
                    return plan;
                }
                freshAt.insert(k, i);
            }
            QSet<QString> seen;
            seen.reserve(held.size() - head - tail);
            // The new places of the kept rows, in the order held, and where each was held.
            QList<qsizetype> places;
            QList<qsizetype> from;
            for (qsizetype i = head; i < held.size() - tail; ++i) {
                const QString k = key(held.at(i));
                if (seen.contains(k)) {
                    plan.repeats = true;
                    return plan;
                }
                seen.insert(k);
                const auto found = freshAt.constFind(k);
                if (found == freshAt.cend())
                    continue;
                places << *found;
                from << i;
            }
            for (const qsizetype k : inPlace(places))
                stays(from.at(k), places.at(k));
        }
        // Leaving rows, from the bottom up, a run at a time: the places above stay as held.
        for (qsizetype end = held.size() - 1; end >= 0;) {
            if (heldStays.at(end)) {
                --end;
                continue;
            }
            qsizetype first = end;
            while (first > 0 && !heldStays.at(first - 1))
                --first;
            plan.leaving.append({first, end});
            end = first - 1;
        }
        // Coming rows, from the top down, each run where the new list puts it.
        for (qsizetype at = 0; at < fresh.size();) {
            if (freshStays.at(at)) {
                ++at;
                continue;
            }
            qsizetype last = at;
            while (last + 1 < fresh.size() && !freshStays.at(last + 1))
                ++last;
            plan.coming.append({at, last});
            at = last + 1;
        }
        // A row that came holds its new self already, one that stayed its held self.
        const auto shows = [&](qsizetype at) {
            return sameRow(freshStays.at(at) ? held.at(was.at(at)) : fresh.at(at), fresh.at(at));
        };
        for (qsizetype at = 0; at < fresh.size();) {
            if (shows(at)) {
                ++at;
                continue;
            }
            qsizetype last = at;
            while (last + 1 < fresh.size() && !shows(last + 1))
                ++last;
            plan.changed.append({at, last});
            at = last + 1;
        }
        return plan;
    }

    // On the pool: the plan of a reload's rows against the snapshot held, with the copy to move
    // rows in when it moves any (made here, where copying every row costs no frame).
    static std::shared_ptr<Matched> matched(const QList<T> &held, const QList<T> &fresh, const RowRules &rules)
    {
        auto answer = std::make_shared<Matched>();
        answer->held = held;
        answer->plan = planKeyed(
            held, fresh, rules.key,
            [&rules](const T &a, const T &b) { return rules.sameKey ? rules.sameKey(a, b) : rules.key(a) == rules.key(b); },
            [&rules](const T &a, const T &b) { return rules.sameRow && rules.sameRow(a, b); });
        const KeyedPlan &plan = answer->plan;
        if (plan.repeats || !plan.movesRows())
            return answer;
        if (plan.leaving.size() + plan.coming.size() > kStagedSteps) {
            answer->working = held;
            answer->working.detach();
            return answer;
        }
        QList<T> now = held;
        const qsizetype steps = plan.leaving.size() + plan.coming.size();
        const auto stage = [&](qsizetype keep, const T *first, const T *last, qsizetype skip) {
            // The last step leaves the new rows themselves when no row that stays shows anything new.
            if (answer->stages.size() == steps - 1 && plan.changed.isEmpty()) {
                answer->stages << fresh;
                return;
            }
            QList<T> next;
            next.reserve(now.size() - skip + (last - first));
            std::copy(now.cbegin(), now.cbegin() + keep, std::back_inserter(next));
            std::copy(first, last, std::back_inserter(next));
            std::copy(now.cbegin() + keep + skip, now.cend(), std::back_inserter(next));
            answer->stages << next;
            now = std::move(next);
        };
        for (const auto &[first, last] : plan.leaving)
            stage(first, nullptr, nullptr, last - first + 1);
        for (const auto &[first, last] : plan.coming)
            stage(first, fresh.constData() + first, fresh.constData() + last + 1, 0);
        return answer;
    }

    // Carries out a plan on the rows held: with its stages, one for each step, by swapping them
    // in; else in place, in working when given (a copy of the held rows of the list's own, so
    // they move without a copy of them all first: a reload's snapshot shares the held ones).
    // What the list lets go of goes to spent.
    template <typename Between>
    void applyPlan(const QList<T> &fresh, const KeyedPlan &plan, QList<QList<T>> stages, QList<T> working,
                   Between between, QList<QList<T>> &spent)
    {
        previousCount = int(rows.size());
        if (plan.movesRows()) {
            const bool staged = stages.size() == plan.leaving.size() + plan.coming.size();
            if (!staged && working.size() == rows.size())
                spent << std::exchange(rows, std::move(working));
            qsizetype step = 0;
            for (const auto &[first, last] : plan.leaving) {
                beginRemoveRows(QModelIndex(), int(first), int(last));
                if (staged)
                    spent << std::exchange(rows, std::move(stages[step++]));
                else
                    rows.remove(first, last - first + 1);
                endRemoveRows();
            }
            // Room for all of them at once, so the list is not copied again for each run.
            if (!staged)
                rows.reserve(fresh.size());
            for (const auto &[first, last] : plan.coming) {
                beginInsertRows(QModelIndex(), int(first), int(last));
                if (staged) {
                    spent << std::exchange(rows, std::move(stages[step++]));
                } else {
                    rows.insert(first, last - first + 1, T());
                    std::copy(fresh.cbegin() + first, fresh.cbegin() + last + 1, rows.begin() + first);
                }
                endInsertRows();
            }
        }
        spent << std::exchange(rows, fresh);
        between();
        for (const auto &[first, last] : plan.changed)
            Q_EMIT dataChanged(index(int(first)), index(int(last)), {});
    }

    // The places (into places) of the kept rows that stay where they are: the longest run of
    // them whose new places rise in the order held; the others move.
    static QList<qsizetype> inPlace(const QList<qsizetype> &places)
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
        QList<qsizetype> staying;
        staying.reserve(tails.size());
        for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before.at(i))
            staying.append(i);
        return staying;
    }

    // Frees rows the list let go of on the pool; without one (at exit), here.
    static void letGo(QList<QList<T>> spent)
    {
        if (QThreadPool *pool = QThreadPool::globalInstance())
            pool->start([spent = std::move(spent)]() mutable { spent.clear(); });
    }

    // After new rows are in place (not after a failure): the list's own signal.
    virtual void rowsApplied() {}
    // On the GUI thread, before a reload's rows are applied: the rows the list shows of them.
    virtual QList<T> shownRows(QList<T> fresh) { return fresh; }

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
    RowRules m_rules;
};

#pragma once

#include "core/Futures.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <exception>
#include <map>
#include <memory>
#include <source_location>
#include <utility>

// The loads of a list whose callers wait for them: the add-item action waits
// for the kegs of a dish before it opens the keg dialog, the line dialog for
// the line's modifiers. Loads may overlap, and only the newest one's rows are
// shown: an older load that ends later is dropped, or the dialog would offer
// the previous dish's kegs.
//
// Every load answers a future of its own (a future keeps one continuation, so
// two callers never share one). It finishes once the rows shown are those of
// its load or of a newer one, or once the newest load failed and the rows
// stayed as they were. GUI thread only, like the list that holds it.
class NewestLoads
{
public:
    NewestLoads() = default;
    NewestLoads(const NewestLoads &) = delete;
    NewestLoads &operator=(const NewestLoads &) = delete;

    // Runs sql on the pool, reads its rows with Row::fromRow under lock, and
    // on the GUI thread calls apply(list, rows) when the load is still the
    // newest. A failed statement keeps the rows and writes one warning under
    // the caller's place.
    template <typename Row, typename List, typename Apply>
    VoidFuture load(List *list, const QString &sql, const QVariantList &values, const std::shared_ptr<QMutex> &lock,
                    Apply apply, std::source_location where = std::source_location::current())
    {
        const quint64 id = ++m_last;
        QPromise<void> &promise = m_waiting[id];
        promise.start();
        VoidFuture done = promise.future();

        auto work = [sql, values, lock]() {
            Outcome<Row> outcome;
            try {
                QSqlQuery query = AsyncSQLQuery::execHere(sql, values);
                QMutexLocker locker(lock.get());
                outcome.rows = AsyncSQLQuery::records<Row>(query);
            } catch (const AppException &exception) {
                outcome.failed = true;
                outcome.failure = AsyncSQLQuery::failureText(exception);
            } catch (...) {
                outcome.failed = true;
                outcome.foreign = std::current_exception();
            }
            return outcome;
        };
        const QByteArray file = extractFileName(where.file_name());
        const QByteArray function(where.function_name());
        const int line = int(where.line());
        // The loads live in the list, so they are there whenever the list is.
        AsyncSQLQuery::applyOnGuiThread(
            list, AsyncSQLQuery::offGuiThread(std::move(work)),
            [this, id, apply, file, function, line](List *target, const Outcome<Row> &outcome) {
                if (!outcome.failed) {
                    if (id == m_last)
                        apply(target, outcome.rows);
                } else if (!outcome.foreign) {
                    Logger::debugInfo(outcome.failure, file, function, line, Logger::Warning);
                }
                ended(id, outcome.foreign);
            });
        return done;
    }

private:
    template <typename Row>
    struct Outcome
    {
        QList<Row> rows;
        bool failed = false;
        QString failure;
        std::exception_ptr foreign;
    };

    void ended(quint64 id, const std::exception_ptr &foreign)
    {
        // Exceptions of other kinds are not the list's to handle: they end their own caller's future.
        if (foreign) {
            auto own = m_waiting.find(id);
            if (own != m_waiting.end()) {
                own->second.setException(foreign);
                own->second.finish();
                m_waiting.erase(own);
            }
        }
        // An overtaken load waits for the newer one, whose rows it then sees.
        if (id != m_last)
            return;
        for (auto it = m_waiting.begin(); it != m_waiting.end() && it->first <= id;) {
            it->second.finish();
            it = m_waiting.erase(it);
        }
    }

    quint64 m_last = 0;
    std::map<quint64, QPromise<void>> m_waiting;
};

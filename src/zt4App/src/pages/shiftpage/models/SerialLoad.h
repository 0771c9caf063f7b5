#pragma once

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <exception>
#include <utility>

// One load of a shift figure or list at a time. A request that comes during a
// load runs once after it, with the filters as they are then, and the answer
// of the load it overtook is dropped: the screen never shows a figure of a
// shift the user has already left. GUI thread only, like the object it serves.
class SerialLoad
{
public:
    bool isLoading() const { return m_loading; }

    // Runs sql on the pool and reads its rows with read(QSqlQuery &) there;
    // then, on the GUI thread, hands the value to apply(owner, value) unless a
    // newer request came meanwhile, and calls again(owner) when one did. A
    // failed statement writes one warning and keeps what the owner shows.
    // Answers false, starting nothing, while a load runs: the request waits.
    template <typename Owner, typename Read, typename Apply, typename Again>
    bool start(Owner *owner, const QString &sql, const QVariantList &values, Read read, Apply apply, Again again)
    {
        if (m_loading) {
            m_waiting = true;
            return false;
        }
        m_loading = true;
        using Value = std::invoke_result_t<Read, QSqlQuery &>;
        struct Outcome
        {
            Value value{};
            bool failed = false;
            QString failure;
        };
        auto work = [sql, values, read]() {
            Outcome outcome;
            try {
                QSqlQuery query = AsyncSQLQuery::execHere(sql, values);
                outcome.value = read(query);
            } catch (const AppException &exception) {
                outcome.failed = true;
                outcome.failure = AsyncSQLQuery::failureText(exception);
            } catch (const std::exception &exception) {
                outcome.failed = true;
                outcome.failure = QString::fromUtf8(exception.what());
            }
            return outcome;
        };
        AsyncSQLQuery::applyOnGuiThread(owner, AsyncSQLQuery::offGuiThread(std::move(work)),
                                        [this, apply, again](Owner *target, const Outcome &outcome) {
                                            m_loading = false;
                                            const bool overtaken = std::exchange(m_waiting, false);
                                            if (outcome.failed)
                                                Logger::debugInfo(outcome.failure, "SerialLoad.h", "operator()",
                                                                  __LINE__, Logger::Warning);
                                            else if (!overtaken)
                                                apply(target, outcome.value);
                                            if (overtaken)
                                                again(target);
                                        });
        return true;
    }

private:
    bool m_loading = false;
    bool m_waiting = false;
};

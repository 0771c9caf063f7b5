#include "ReceivedTables.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/received/PaidElsewhere.h"
#include "services/received/PeerRecalculation.h"
#include "services/received/ReceivedKegVolumes.h"

#include <utility>

ReceivedTables::ReceivedTables(SenderPolicy policy, const QJsonObject &tables, AppEnv *env, LogicService *logic,
                               MathCoreService *math)
    : m_policy(std::move(policy)), m_env(env), m_logic(logic), m_math(math), m_check(m_policy.label())
{
    m_check.setReceived(tables, env ? env->terminalUuid.value() : QString(), m_policy.repeatsOwnRows());
    m_check.expectLines(tables.value(QLatin1String("receipt_item")).toArray());
}

void ReceivedTables::begin(const QString &table, const QJsonArray &rows)
{
    m_check.expect(table, rows);
    // The kegs these actions count anew go out with their new volume.
    m_kegsBefore = table == QLatin1String("keg_action") ? ReceivedKegVolumes::before(rows) : QHash<QString, double>();
}

ReceivedTables::Verdict ReceivedTables::admit(const QString &table, const QJsonObject &row,
                                              const QSet<QString> &waitingHere)
{
    const bool waiting = m_policy.keepsRowsWithWaitingChanges() && !waitingHere.isEmpty()
        && waitingHere.contains(row.value(QLatin1String("uuid")).toString());
    // A row this terminal changed since it was sent is its own earlier
    // version, not a hostile one: kept out in silence, as the change that
    // waits here will overtake it.
    if (waiting ? !m_check.refusal(table, row).isEmpty() : !m_check.accepts(table, row))
        return waiting ? Verdict::KeepStored : Verdict::Refuse;
    // The payer's rows of a receipt paid elsewhere win over what this terminal did to it since.
    if (m_check.paidElsewhere(table, row))
        return Verdict::WriteWhateverAge;
    return waiting ? Verdict::KeepStored : Verdict::Write;
}

void ReceivedTables::end(const QString &table, const QJsonArray &received, const QJsonArray &written)
{
    m_check.expect({}, {});
    if (table == QLatin1String("keg_action") && m_env) {
        ReceivedKegVolumes::queueChanged(m_env, m_kegsBefore);
        m_kegsBefore.clear();
    }
    const QJsonArray &rows = m_policy.recalculatesChangedRowsOnly() ? written : received;
    if (!rows.isEmpty())
        m_recalculated.insert(table, rows);
}

QStringList ReceivedTables::finish()
{
    QStringList told;
    if (!m_env)
        return told;
    try {
        told = PaidElsewhere::leave(m_env, m_check);
    } catch (const AppException &e) {
        AsyncSQLQuery::logFailure(e, ZT_FILE, "finish", __LINE__);
    }
    if (m_logic && m_math) {
        // What the order's receipts take from another writer's lines or discount.
        try {
            PeerRecalculation::recalculate(m_env, m_logic, m_math, PeerRecalculation::ordersOf(m_recalculated));
        } catch (const AppException &e) {
            AsyncSQLQuery::logFailure(e, ZT_FILE, "finish", __LINE__);
        }
    }
    return told;
}

#include "SharedDocumentNotice.h"

#include "FiscalTasks.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"

#include <QDateTime>
#include <QPointer>
#include <QSqlQuery>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

// A task the cashier confirmed with the register's document it named, beside another receipt's
// record of that document on a register of the same legal entity (or of a receipt not here yet).
const QString kBoundTwice = QStringLiteral(
    "SELECT DISTINCT t.uuid, g.uuid, t.doc_number, ifnull(t.kkt_name, ''), ifnull(o1.number, 0), ifnull(o2.number, 0), "
    "ifnull(g.terminal_uuid, ''), t.created_at FROM fiscal_task t "
    "JOIN receipt_fiscal f ON f.receipt_uuid = t.receipt_uuid AND f.kkt_doc_number = t.doc_number "
    "JOIN receipt_fiscal g ON g.kkt_doc_number = t.doc_number AND g.receipt_uuid <> t.receipt_uuid "
    "LEFT JOIN receipt r1 ON r1.uuid = t.receipt_uuid LEFT JOIN `order` o1 ON o1.uuid = r1.order_uuid "
    "LEFT JOIN receipt r2 ON r2.uuid = g.receipt_uuid LEFT JOIN `order` o2 ON o2.uuid = r2.order_uuid "
    "WHERE t.state = ? AND t.doc_number > 0 AND (r2.uuid IS NULL OR r2.legal_entity_id = t.legal_entity_id) "
    "AND NOT EXISTS (SELECT 1 FROM shared_document_notice n WHERE n.task_uuid = t.uuid AND n.record_uuid = g.uuid) "
    "ORDER BY t.created_at, g.uuid");

QList<SharedDocumentNotice::Notice> pending(const QString &terminal)
{
    QSqlQuery query = AsyncSQLQuery::execHere(kBoundTwice, {FiscalTasks::kConfirmed});
    QList<SharedDocumentNotice::Notice> found;
    while (query.next()) {
        SharedDocumentNotice::Notice notice;
        notice.taskUuid = query.value(0).toString();
        notice.recordUuid = query.value(1).toString();
        notice.documentNumber = query.value(2).toInt();
        notice.kktName = query.value(3).toString();
        notice.ours = FiscalTasks::receiptName(query.value(4).toInt(), true);
        notice.theirs = FiscalTasks::receiptName(query.value(5).toInt(),
                                                 !terminal.isEmpty() && query.value(6).toString() == terminal);
        found << notice;
    }
    return found;
}

void acknowledge(const SharedDocumentNotice::Notice &notice, int userId)
{
    AsyncSQLQuery::execHere(QStringLiteral("INSERT OR IGNORE INTO shared_document_notice (task_uuid, record_uuid, "
                                           "acknowledged_at, acknowledged_by) VALUES (?, ?, ?, ?)"),
                            {notice.taskUuid, notice.recordUuid, QDateTime::currentSecsSinceEpoch(), userId});
}

} // namespace

SharedDocumentNotice::SharedDocumentNotice(AppEnv *env, QObject *parent) : LastingNotice(parent), m_env(env) {}

QString SharedDocumentNotice::textOf(const Notice &notice)
{
    return tr("Документ №%1 кассы «%2» — у двух чеков: %3 и %4. Один из них на кассе не пробит: "
              "сверьте чеки с лентой кассы")
        .arg(notice.documentNumber)
        .arg(notice.kktName, notice.ours, notice.theirs);
}

QString SharedDocumentNotice::text() const
{
    return m_pending.isEmpty() ? QString() : textOf(m_pending.first());
}

QFuture<void> SharedDocumentNotice::look()
{
    const QString terminal = m_env->terminalUuid.value();
    // Written before the look, which would otherwise find them waiting still.
    const QList<QPair<Notice, int>> read = std::exchange(m_read, {});
    QPointer<SharedDocumentNotice> guard(this);
    return PoolWork::run(QThreadPool::globalInstance(), [terminal, read] {
        try {
            for (const auto &[shown, user] : read)
                ::acknowledge(shown, user);
            return pending(terminal);
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("register documents of two receipts not looked for: %1").arg(e.description()),
                              ZT_FILE, "look", __LINE__, Logger::Warning);
        }
        return QList<Notice>();
    }).then(PoolWork::lastingContext(), [guard](const QList<Notice> &found) {
        if (guard)
            guard->show(found);
    });
}

void SharedDocumentNotice::acknowledge()
{
    const User user = m_env->user.value();
    if (m_pending.isEmpty() || !user.isValid())
        return;
    const Notice shown = m_pending.takeFirst();
    ZT_LOG(QStringLiteral("notice of register document %1 held by task %2 and record %3 acknowledged by %4")
               .arg(shown.documentNumber)
               .arg(shown.taskUuid, shown.recordUuid)
               .arg(user.id),
           "acknowledge", Logger::Info);
    m_read.append({shown, user.id});
    Q_EMIT textChanged();
    reload();
}

void SharedDocumentNotice::show(const QList<Notice> &found)
{
    const QString before = text();
    m_pending.clear();
    // A look that began before the cashier's acknowledgement still holds the notice.
    for (const Notice &notice : found) {
        if (std::none_of(m_read.cbegin(), m_read.cend(), [&notice](const auto &read) {
                return read.first.taskUuid == notice.taskUuid && read.first.recordUuid == notice.recordUuid;
            }))
            m_pending << notice;
    }
    if (text() != before)
        Q_EMIT textChanged();
}

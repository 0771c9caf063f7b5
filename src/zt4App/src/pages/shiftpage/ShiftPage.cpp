#include "ShiftPage.h"

#include <QPointer>

#include "GuiSteps.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/ShiftLogic.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/logic/LogicService.h"
#include "services/useraccess/UserAccessService.h"

using GuiSteps::afterOnGuiThread;
using GuiSteps::guiContext;

ShiftPage::ShiftPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent),
      m_personalShiftModel(env),
      m_cashBalanceModel(&env->shiftModel, &env->legalEntityModel),
      m_receiptAmount(env),
      m_transactionStats(env),
      m_statsPaymentViewModel(new StatsPaymentViewModel(this)),
      m_statsDepartmentViewModel(new StatsDepartmentViewModel(this)),
      m_statsReturnViewModel(new StatsReturnViewModel(this)),
      m_statsShiftValues(&env->shiftModel, &env->userModel)
{
    setSourcesLater({{&m_generalShiftsModel, &env->shiftModel}});
    connect(&env->user, &PrivateEnvVariable::changed, this, &ShiftPage::invalidate);
    connect(&env->personalShift, &PrivateEnvVariable::changed, this, &ShiftPage::changeIsOpenPersonalShift);
    connect(&env->generalShift, &PrivateEnvVariable::changed, this,
            qOverload<>(&ShiftPage::changeIsClosedShift));
    connect(&m_receiptAmount, &ReceiptAmountViewModel::changed, this, [this] {
        Q_EMIT receiptCountChanged();
        Q_EMIT replenishReceiptAmountChanged();
        Q_EMIT orderCountChanged();
    }, Qt::DirectConnection);
    connect(&m_transactionStats, &ShiftTransactionStatsViewModel::changed, this, [this] {
        Q_EMIT expenseChanged();
        Q_EMIT replenishmentChanged();
    }, Qt::DirectConnection);
}

ShiftPage::~ShiftPage()
{
    disabled();
}

bool ShiftPage::userAccessOpenPersonalShift() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("open_personal_shift"));
}

bool ShiftPage::userAccessCloseShift() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("close_shift"));
}

bool ShiftPage::userAccessOpenShift() const
{
    return m_userAccessService && m_userAccessService->accessTo(QStringLiteral("open_shift"));
}

bool ShiftPage::businessAccessOpenShift() const
{
    // The rule reads the environment only, so it answers at once here.
    return m_businessAccessService && m_businessAccessService->isCanOpenShift().allowed;
}

bool ShiftPage::isMasterTerminal() const
{
    return m_env->terminalConfig.value().is_master;
}

void ShiftPage::invalidate()
{
    const int userId = m_env->user.value().id;
    const bool everyPersonal =
        m_userAccessService && m_userAccessService->viewTo(QStringLiteral("view_other_personal_shift"));
    m_personalShiftModel.filterByUserId(everyPersonal ? 0 : userId);
    const bool everyGeneral = m_userAccessService && m_userAccessService->viewTo(QStringLiteral("view_stats_shifts"));
    attachSources();
    m_generalShiftsModel.filterByUserId(everyGeneral ? 0 : userId);
    Q_EMIT userAccessOpenPersonalShiftChanged();
    Q_EMIT userAccessCloseShiftChanged();
    Q_EMIT userAccessOpenShiftChanged();
}

QFuture<void> ShiftPage::readClosedShift(const QString &uuid)
{
    const quint64 request = ++m_closedRequest;
    return AsyncSQLQuery::applyOnGuiThread(this, m_logicService->shift(uuid).shift(),
                                           [request](ShiftPage *page, const Shift &shift) {
                                               if (request != page->m_closedRequest)
                                                   return;
                                               if (shift.uuid.isEmpty()) {
                                                   page->m_isClosedShift = false;
                                                   Q_EMIT page->isClosedShiftChanged();
                                                   return;
                                               }
                                               page->m_isClosedShift = !shift.isOpened();
                                               Q_EMIT page->isClosedShiftChanged();
                                               page->m_shiftStatistic = page->selectShiftStats(shift.uuid);
                                               Q_EMIT page->shiftStatisticChanged();
                                           });
}

QFuture<void> ShiftPage::readPersonalShift()
{
    const quint64 request = ++m_personalRequest;
    const QString uuid = m_env->personalShift.value().uuid;
    return AsyncSQLQuery::applyOnGuiThread(
        this, m_logicService->personalShift(uuid).shift(), [request](ShiftPage *page, const Shift &shift) {
            if (request != page->m_personalRequest)
                return;
            page->m_isOpenPersonalShift = !shift.uuid.isEmpty()
                                          && !page->m_env->personalShift.value().uuid.isEmpty() && shift.isOpened();
            Q_EMIT page->isOpenPersonalShiftChanged();
        });
}

void ShiftPage::changeIsClosedShift(const QString &uuid)
{
    // A failed read leaves the flags as they were; it never reaches the signal that asked.
    AsyncSQLQuery::logAndPass(readClosedShift(uuid), ZT_FILE, "changeIsClosedShift", __LINE__);
}

void ShiftPage::changeIsClosedShift()
{
    changeIsClosedShift(m_env->generalShift.value().uuid);
    Q_EMIT businessAccessOpenShiftChanged();
}

void ShiftPage::changeIsOpenPersonalShift()
{
    AsyncSQLQuery::logAndPass(readPersonalShift(), ZT_FILE, "changeIsOpenPersonalShift", __LINE__);
}

void ShiftPage::selectShift(const QString &uuid, const QJSValue &cb)
{
    const quint64 selection = ++m_selectRequest;
    QFuture<void> closed = readClosedShift(uuid);
    QFuture<void> personal = readPersonalShift();
    // The payments load once the departments are in, the returns after them,
    // each started here on the GUI thread.
    const QPointer<ShiftPage> self(this);
    QFuture<void> statistics =
        afterOnGuiThread(self, m_statsDepartmentViewModel->update(uuid),
                         [uuid](ShiftPage *page) { return page->m_statsPaymentViewModel->update(uuid); });
    statistics = afterOnGuiThread(self, statistics,
                                  [uuid](ShiftPage *page) { return page->m_statsReturnViewModel->update(uuid); });
    // The callback runs on this thread once every read is in place. The waits are
    // chained on later turns, when a failed read may be ending on a pool thread: on stand-ins.
    QFuture<bool> done = PoolWork::chain(closed, [personal, statistics]() {
        return PoolWork::chain(personal, [statistics]() {
            return PoolWork::over(statistics, [](QFuture<void> read) { return read.then([] { return true; }); });
        });
    });
    QFuture<void> answered = AsyncSQLQuery::applyOnGuiThread(this, done, [selection, uuid, cb](ShiftPage *page, bool) mutable {
        // A later selection's header and filters stand; this one's callback still ends its own call.
        if (selection == page->m_selectRequest) {
            page->m_shiftStatistic = page->selectShiftStats(uuid);
            Q_EMIT page->shiftStatisticChanged();
            page->m_transactionStats.filterByShift(uuid);
            page->m_receiptAmount.filterByShift(uuid);
            page->m_personalShiftModel.filterByParentUuid(uuid);
        }
        if (cb.isCallable())
            cb.call();
    });
    // A failed read still answers the caller, with the reason, so that the page stops waiting.
    AsyncSQLQuery::logAndPass(answered, ZT_FILE, "selectShift", __LINE__)
        .onFailed(guiContext(), [cb](const AppException &failure) mutable {
            if (cb.isCallable())
                cb.call({failure.message(), failure.description()});
        })
        .onFailed(guiContext(), [cb]() mutable {
            if (cb.isCallable())
                cb.call({tr("Внутренная ошибка приложения"), QString()});
        });
}

void ShiftPage::selectShift(const QString &uuid)
{
    selectShift(uuid, QJSValue());
}

void ShiftPage::enabled()
{
    // Shown again without being hidden: the connections stay single.
    disabled();
    // The stores may reset on a pool thread; each connection queues to its receiver's thread.
    m_connections << connect(&m_env->shiftModel, &ShiftModel::modelReset, &m_personalShiftModel,
                             &PersonalShiftModel::update);
    // The figures are read from payments, receipts and orders: a write of any of them reloads them.
    m_connections << connect(&m_env->receiptPaymentModel, &ReceiptPaymentModel::modelReset, &m_receiptAmount,
                             &ReceiptAmountViewModel::update);
    m_connections << connect(&m_env->receiptModel, &ReceiptModel::modelReset, &m_receiptAmount,
                             &ReceiptAmountViewModel::update);
    m_connections << connect(&m_env->orderModel, &OrderModel::modelReset, &m_receiptAmount,
                             &ReceiptAmountViewModel::update);
    m_connections << connect(&m_env->shiftTransactionModel, &ShiftTransactionModel::modelReset, &m_transactionStats,
                             &ShiftTransactionStatsViewModel::update);
}

void ShiftPage::disabled()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

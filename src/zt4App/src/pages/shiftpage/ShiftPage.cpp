#include "ShiftPage.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/ShiftLogic.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/logic/LogicService.h"
#include "services/useraccess/UserAccessService.h"

ShiftPage::ShiftPage(AppEnv *env, const PageServices &services, QObject *parent)
    : IPage(env, services, parent)
{
    connect(&env->user, &PrivateEnvVariable::changed, this, &ShiftPage::invalidate);
    connect(&env->personalShift, &PrivateEnvVariable::changed, this, &ShiftPage::changeIsOpenPersonalShift);
    connect(&env->generalShift, &PrivateEnvVariable::changed, this,
            qOverload<>(&ShiftPage::changeIsClosedShift));
}

ShiftPage::~ShiftPage() = default;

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

QJsonObject ShiftPage::selectShiftStats(const QString &uuid) const
{
    const Shift shift = m_env->shiftModel.byUuid(uuid);
    if (shift.uuid.isEmpty() || shift.uuid != uuid)
        return QJsonObject();
    const User creator = m_env->userModel.byId(shift.created_by);
    return QJsonObject{
        {QStringLiteral("number"), shift.number},
        {QStringLiteral("created_at"), shift.created_at},
        {QStringLiteral("closed_at"), shift.closed_at},
        {QStringLiteral("created_by"), QStringLiteral("%1 %2").arg(creator.firstname, creator.lastname)},
    };
}

void ShiftPage::invalidate()
{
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
    QFuture<void> closed = readClosedShift(uuid);
    QFuture<void> personal = readPersonalShift();
    // The callback runs on this thread once both reads are in place.
    QFuture<bool> done = closed.then([personal]() mutable { return personal.then([] { return true; }); }).unwrap();
    AsyncSQLQuery::applyOnGuiThread(this, done, [uuid, cb](ShiftPage *page, bool) mutable {
        page->m_shiftStatistic = page->selectShiftStats(uuid);
        Q_EMIT page->shiftStatisticChanged();
        if (cb.isCallable())
            cb.call();
    }).onFailed([](const QException &) {
        Logger::debugInfo(QString(), "ShiftPage", "selectShift", __LINE__, 2);
    });
}

void ShiftPage::selectShift(const QString &uuid)
{
    selectShift(uuid, QJSValue());
}

void ShiftPage::enabled() {}

void ShiftPage::disabled() {}

#include "AuthPinCodeFlow.h"

#include "FlowWork.h"
#include "ShiftFlowWork.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "queries/ShiftLogic.h"
#include "services/logic/LogicService.h"
#include "services/useraccess/UserAccessService.h"

#include <QDateTime>

AuthPinCodeFlow::AuthPinCodeFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("auth_pincode_flow")),
      code(args.value(QStringLiteral("code")).toString())
{
}

QFuture<FlowResult> AuthPinCodeFlow::run()
{
    ZT_SCOPE("run");
    ZT_LOG(QStringLiteral("auth by pin code"), "run", Logger::Info); // never the code itself
    // Tries are counted with the approval dialog's: a closed count refuses before the code is looked at.
    if (userAccessService && !userAccessService->takePinTry())
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(userAccessService->pinRefusal()), QJSValue(QString())});
    const User user = env->userModel.byPinCode(code);
    const bool known = user.isValid() && user.is_active && user.deleted_at == 0;
    if (userAccessService)
        userAccessService->notePinResult(known, QStringLiteral("PIN page"));
    if (!known && userAccessService && !userAccessService->pinRefusal().isEmpty())
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(userAccessService->pinRefusal()), QJSValue(QString())});
    if (!known)
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(true)});

    env->user.set(user);
    ZT_LOG(QStringLiteral("auth by: %1 %2").arg(user.firstname, user.lastname), "run", Logger::Info);

    // The shift queries run on the pool and their rows come back to the GUI
    // thread through continuations: the GUI thread never waits for the pool.
    AppEnv *environment = env;
    LogicService *logic = logicService;
    const int userId = user.id;
    VoidFuture general = QtFuture::makeReadyFuture();
    if (environment->generalShift.value().uuid.isEmpty()) {
        // Of two shifts opened apart, the one the point's terminals join.
        const qint64 since = QDateTime::currentSecsSinceEpoch() - ShiftFlowWork::kGeneralShiftSeconds;
        general = AsyncSQLQuery::applyOnGuiThread(environment, logic->shift(QString()).generalToHold(since),
                                                  [](AppEnv *target, const Shift &shift) {
                                                      if (!shift.uuid.isEmpty())
                                                          target->generalShift.set(shift);
                                                  });
    }
    return general
        .then([environment, logic, userId]() {
            // Bound to the general shift held now, after the step above.
            return AsyncSQLQuery::applyOnGuiThread(
                environment, logic->shift(QString()).personalByUserId(userId),
                [](AppEnv *target, const Shift &shift) { target->personalShift.set(shift); });
        })
        .unwrap()
        .then([]() { return FlowResult{QJSValue(false)}; })
        .onFailed([](const AppException &e) { return FlowWork::loggedFailure(e, ZT_FILE); });
}

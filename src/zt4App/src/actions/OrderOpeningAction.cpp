#include "OrderOpeningAction.h"

#include <QFuture>

VoidFuture OrderOpeningAction::start(QObject *page, const QString &right, const QString &flow,
                                     const QJsonObject &args, const char *signal)
{
    const VoidFuture answer = done.start();
    setOnGui(page, "enabled", false);
    VoidFuture granted = right.isEmpty() ? QtFuture::makeReadyFuture() : askRight(right, args.value(QStringLiteral("uuid")).toString());
    QFuture<FlowResult> result = granted.then([this, flow, args]() { return dispatch(flow, args); }).unwrap();
    const Completion end = done;
    const QByteArray emitted(signal ? signal : "");
    settleChain<FlowResult>(
        result,
        [page, end, emitted]() {
            setOnGui(page, "enabled", true);
            if (!emitted.isEmpty())
                invokeQueued(page, emitted.constData());
            end.finish();
        },
        [this, page, end](std::exception_ptr error) {
            setOnGui(page, "enabled", true);
            showFailure(error);
            end.finish();
        },
        [page, end]() {
            // Another user's PIN was declined: nothing to show.
            setOnGui(page, "enabled", true);
            end.finish();
        });
    return answer;
}

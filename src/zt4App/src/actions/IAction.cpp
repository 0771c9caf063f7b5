#include "IAction.h"

#include "OrderDangerousOperationException.h"
#include "PageServices.h"
#include "app/AppCore.h"
#include "core/exceptions/TextException.h"
#include "services/useraccess/UserAccessService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

Completion::Completion() : m_state(std::make_shared<State>())
{
}

VoidFuture Completion::start() const
{
    m_state->promise.start();
    return m_state->promise.future();
}

void Completion::finish() const
{
    if (!m_state->finished.exchange(true))
        m_state->promise.finish();
}

bool Completion::isFinished() const
{
    return m_state->finished.load();
}

IAction::IAction(AppCore *core, const AppEnv *env, const PageServices &services, QObject *root)
    : userAccess(services.userAccessService),
      businessAccess(services.businessAccessService),
      scanService(services.scanService),
      logic(services.logicService),
      codeCheck(services.codeCheckService),
      markOnline(services.markOnlineService),
      core(core),
      env(env),
      root(root)
{
    m_accessAlive = userAccess;
}

namespace {
std::atomic_bool s_pagesGone{false};
} // namespace

IAction::~IAction()
{
    // Approvals this action asked for end with it, unless one still waits for its flow.
    if (m_accessAlive)
        m_accessAlive->release(this);
}

void IAction::setPagesGone(bool gone)
{
    s_pagesGone = gone;
}

bool IAction::pagesGone()
{
    return s_pagesGone;
}

bool IAction::onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QObject *IAction::findItem(QObject *root, const QString &name)
{
    if (!root || name.isEmpty() || pagesGone())
        return nullptr;
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject *>(name, Qt::FindChildrenRecursively);
}

void IAction::invokeQueued(QObject *item, const char *method, const QVariantList &args)
{
    if (!item || pagesGone())
        return;
    switch (args.size()) {
    case 0:
        QMetaObject::invokeMethod(item, method, Qt::QueuedConnection);
        break;
    case 1:
        QMetaObject::invokeMethod(item, method, Qt::QueuedConnection, Q_ARG(QVariant, args.at(0)));
        break;
    case 2:
        QMetaObject::invokeMethod(item, method, Qt::QueuedConnection, Q_ARG(QVariant, args.at(0)),
                                  Q_ARG(QVariant, args.at(1)));
        break;
    default:
        QMetaObject::invokeMethod(item, method, Qt::QueuedConnection, Q_ARG(QVariant, args.at(0)),
                                  Q_ARG(QVariant, args.at(1)), Q_ARG(QVariant, args.at(2)));
        break;
    }
}

void IAction::setOnGui(QObject *item, const char *name, const QVariant &value)
{
    if (!item || pagesGone())
        return;
    const QByteArray property(name);
    onGui(item, [item, property, value]() { item->setProperty(property.constData(), value); });
}

void IAction::onGui(QObject *context, std::function<void()> fn)
{
    if (!context || pagesGone())
        return;
    if (QThread::currentThread() == context->thread())
        fn();
    else
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

IAction::Failure IAction::describe(const std::exception_ptr &error)
{
    Failure failure;
    try {
        std::rethrow_exception(error);
    } catch (const OrderDangerousOperationException &) {
        failure.declined = true;
    } catch (const AppException &e) {
        failure.title = e.message();
        failure.text = e.description();
    } catch (const std::exception &e) {
        // Not ours: the user still learns that the operation stopped.
        failure.title = tr("Внутренная ошибка приложения");
        failure.text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure.title = tr("Внутренная ошибка приложения");
    }
    return failure;
}

void IAction::showErrorDialog(const QString &title, const QString &text) const
{
    showNotice(root, title, text, true);
}

void IAction::showNotice(QObject *root, const QString &title, const QString &body, bool isError)
{
    QObject *dialog = findItem(root, QStringLiteral("main.status_dialog"));
    onGui(dialog, [dialog, title, body, isError]() {
        dialog->setProperty("visibleCancel", false);
        dialog->setProperty("visibleAccept", true);
        dialog->setProperty("enableAccept", true);
        dialog->setProperty("acceptText", tr("Продолжить"));
        dialog->setProperty("acceptType", QStringLiteral("secondary"));
        invokeQueued(dialog, "show", {title, body, isError});
    });
}

void IAction::showFailure(const std::exception_ptr &error) const
{
    const Failure failure = describe(error);
    if (!failure.declined)
        showErrorDialog(failure.title, failure.text);
}

VoidFuture IAction::askRight(const QString &right, const QString &object) const
{
    // A denied right would leave the question pending until the next one:
    // refuse it here, with a reason, so that the action ends.
    if (!userAccess || !userAccess->accessTo(right)) {
        QPromise<void> refused;
        refused.start();
        refused.setException(TextException(tr("Недостаточно прав"), tr("Действие недоступно этому пользователю")));
        refused.finish();
        return refused.future();
    }
    return userAccess->canFor(right, object, this);
}

QFuture<FlowResult> IAction::dispatch(const QString &flow, const QJsonObject &args) const
{
    Q_ASSERT_X(onGuiThread(), "IAction::dispatch", "a flow is made and chained on the GUI thread");
    // The flow's right check runs within this call: it sees the approvals this action holds.
    UserAccessService::Holding holding(this);
    return core->dispatch(flow, args);
}

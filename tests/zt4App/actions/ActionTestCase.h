#pragma once

#include "PageServices.h"
#include "Pages.h"
#include "StandinPages.h"
#include "actions/ActionFactory.h"
#include "actions/IAction.h"
#include "core/PoolWork.h"
#include "flows/FlowFactory.h"
#include "flows/IFlow.h"
#include "records/PinDigest.h"
#include "support/FlowTestCase.h"

#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThreadPool>

#include <memory>
#include <stdexcept>

// A flow double: notes each dispatch with its arguments and answers what the
// test scripted for its name ([false] unless told), on the pool.
class RecordedFlows
{
public:
    struct Call
    {
        QString name;
        QJsonObject args;
    };

    static RecordedFlows &instance()
    {
        static RecordedFlows flows;
        return flows;
    }

    // Puts the double in place of the real flow of that name for this process.
    void stand(const QString &name)
    {
        FlowFactory::add(name, [name](AppEnv *, const AppServices &, const QJsonObject &args) -> IFlow * {
            return new Flow(name, args);
        });
    }

    void answer(const QString &name, const QJsonArray &values)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(name, values);
    }

    // The flow of that name fails with an exception that is not the application's own.
    void throwForeign(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        m_foreign.insert(name);
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_calls.clear();
        m_answers.clear();
        m_foreign.clear();
    }

    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QStringList names() const
    {
        QStringList list;
        for (const Call &call : calls())
            list << call.name;
        return list;
    }

private:
    class Flow : public IFlow
    {
    public:
        Flow(const QString &name, const QJsonObject &args) : IFlow(nullptr, AppServices{}, args, name) {}

        QFuture<FlowResult> run() override
        {
            const QJsonArray answer = RecordedFlows::instance().note(name, args);
            const bool foreign = RecordedFlows::instance().isForeign(name);
            // As the real flows do: pool work that ends after what the GUI thread chains at once.
            return PoolWork::run(QThreadPool::globalInstance(), [answer, foreign]() {
                if (foreign)
                    throw std::runtime_error("foreign failure");
                FlowResult result;
                for (const QJsonValue &v : answer)
                    result << (v.isNull()     ? QJSValue(QJSValue::NullValue)
                               : v.isBool()   ? QJSValue(v.toBool())
                               : v.isDouble() ? QJSValue(v.toDouble())
                                              : QJSValue(v.toString()));
                return result;
            });
        }
    };

    QJsonArray note(const QString &name, const QJsonObject &args)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append({name, args});
        return m_answers.value(name, QJsonArray{false});
    }

    bool isForeign(const QString &name) const
    {
        QMutexLocker lock(&m_mutex);
        return m_foreign.contains(name);
    }

    mutable QMutex m_mutex;
    QList<Call> m_calls;
    QHash<QString, QJsonArray> m_answers;
    QSet<QString> m_foreign;
};

// A whole core on a migrated point database, the stand-in pages, and the
// action lifecycle of the screen: made by name, run at once, deleted once its
// future has finished normally.
class ActionTestCase : public FlowTestCase
{
protected:
    static constexpr auto kOrder = "0d000000-0000-4000-8000-000000000001";

    bool renewActions()
    {
        dropActions();
        if (!renew())
            return false;
        RecordedFlows::instance().clear();
        for (const char *flow : {"create_order", "select_order", "change_parameters_order_flow", "up_receipt_item_qty",
                                 "try_delete_receipt_item", "down_receipt_item_qty", "create_receipt_item",
                                 "open_shift", "close_shift", "cancel_precheck", "create_payment_flow"})
            RecordedFlows::instance().stand(QString::fromLatin1(flow));
        logInWith(allAllowed());
        m_engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(m_engine.get());
        component.setData(standinPagesQml(), QUrl(QStringLiteral("qrc:/actions/StandinPages.qml")));
        m_root.reset(component.create());
        if (!m_root)
            qWarning() << component.errors();
        return m_root != nullptr;
    }

    void dropActions()
    {
        if (m_action)
            TestSupport::settlePoolWork();
        m_action.reset();
        m_root.reset();
        m_engine.reset();
        drop();
    }

    QObject *item(const char *name) const { return IAction::findItem(m_root.get(), QString::fromLatin1(name)); }
    // The stand-in pages, for an action made beside the one start() runs.
    QObject *root() const { return m_root.get(); }
    QVariant prop(const char *name, const char *property) const { return item(name)->property(property); }
    void emitOn(const char *name, const char *signal, const QVariantList &args = {})
    {
        QObject *target = item(name);
        bool ok = false;
        switch (args.size()) {
        case 0:
            ok = QMetaObject::invokeMethod(target, signal);
            break;
        case 1: {
            const QVariant &a = args.at(0);
            if (a.typeId() == QMetaType::Int)
                ok = QMetaObject::invokeMethod(target, signal, Q_ARG(int, a.toInt()));
            else if (a.typeId() == QMetaType::Double)
                ok = QMetaObject::invokeMethod(target, signal, Q_ARG(double, a.toDouble()));
            else
                ok = QMetaObject::invokeMethod(target, signal, Q_ARG(QString, a.toString()));
            break;
        }
        default:
            break;
        }
        QVERIFY2(ok, signal);
    }

    PageServices services()
    {
        const AppServices &s = core().services();
        return PageServices{s.businessAccessService, s.userAccessService, s.scanService,   s.codeCheckService,
                            nullptr,                 nullptr,             s.mathCoreService, s.logicService,
                            nullptr};
    }

    // Runs an action as the screen does; the future is the action's answer.
    QFuture<void> start(const QString &name, const QJsonObject &args = {})
    {
        m_action.reset(ActionFactory::create(name, &core(), &env(), pages, services(), m_root.get(), args));
        m_future = m_action->run();
        return m_future;
    }

    // The action ended as the screen needs: finished, not failed, not cancelled.
    bool endedNormally(int timeoutMs = 30000)
    {
        if (!TestSupport::waitFor(m_future, timeoutMs))
            return false;
        if (m_future.isCanceled())
            return false;
        TestSupport::settlePoolWork();
        return true;
    }

    // Still waiting for the user, once what was started has run its course.
    bool stillWaiting() { return TestSupport::settleEventLoop() && !m_future.isFinished(); }

    IAction *action() const { return m_action.get(); }

    void logInWith(const QString &access)
    {
        User user;
        user.id = kUserId;
        user.firstname = QStringLiteral("Анна");
        user.access = access;
        // The environment takes a user again only with a newer update time.
        user.updated_at = ++m_userVersion;
        env().user.set(user);
    }

    // Every right allowed.
    static QString allAllowed() { return QString(20, QLatin1Char('a')); }
    // Every right allowed but the one at that position, which gets `c`.
    static QString allowedBut(int position, QChar c)
    {
        QString access = allAllowed();
        access[position] = c;
        return access;
    }

    // Another user of the terminal, with every right, whose PIN approves a question.
    bool addApprover(const QString &pin = QStringLiteral("2222"))
    {
        return exec(QStringLiteral("INSERT INTO user_general (id, firstname, lastname, pin, access, is_active) "
                                   "VALUES (?, ?, ?, ?, ?, 1)"),
                    {77, "Ольга", "Смирнова", PinDigest::digest(pin), allAllowed()})
               && TestSupport::waitFor(env().userModel.update(), 30000);
    }

    QList<RecordedFlows::Call> calls() const { return RecordedFlows::instance().calls(); }
    QStringList flowNames() const { return RecordedFlows::instance().names(); }

    Pages pages{};

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<IAction> m_action;
    QFuture<void> m_future;
    qint64 m_userVersion = 0;
};

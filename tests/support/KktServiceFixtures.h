#pragma once

#include "support/ServiceRights.h"
#include "env/AppEnv.h"
#include "services/kkt/Service.h"
#include "support/MigratedPointDatabase.h"
#include "support/ScriptedKktDevice.h"

#include <QJSEngine>
#include <QTest>

#include <memory>

namespace TestSupport {

// A scripted register that also keeps every task it was given, in order.
class RecordingKktDevice : public ScriptedKktDevice
{
public:
    RecordingKktDevice(const QString &uuid, const QString &name, int legalEntityId)
        : ScriptedKktDevice(name, {}, 0)
    {
        this->uuid = uuid;
        legal_entity_id = legalEntityId;
    }

    QList<QSharedPointer<Kkt::ITask>> tasks;

    // The tasks asked of it, without its own status queries.
    QList<QSharedPointer<Kkt::ITask>> askedTasks() const
    {
        QList<QSharedPointer<Kkt::ITask>> asked;
        for (const auto &task : tasks) {
            if (task != statusTask())
                asked << task;
        }
        return asked;
    }
    QStringList taskNames() const
    {
        QStringList names;
        for (const auto &task : askedTasks())
            names << task->getNameTask();
        return names;
    }
    // The same, for a test that outlives the register (a reload drops it).
    std::shared_ptr<QList<QSharedPointer<Kkt::ITask>>> log = std::make_shared<QList<QSharedPointer<Kkt::ITask>>>();

protected:
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override
    {
        tasks.append(task);
        log->append(task);
        ScriptedKktDevice::taskExecute(task);
    }
};

// The register service over a migrated point database and a fresh
// environment; registers are scripted and handed to its registry.
struct KktServiceFixture
{
    std::unique_ptr<MigratedPointDatabase> db = std::make_unique<MigratedPointDatabase>();
    std::unique_ptr<AppEnv> env = std::make_unique<AppEnv>();
    std::unique_ptr<Kkt::Service> service = std::make_unique<Kkt::Service>(env.get());
    // The register's forms and shift commands are used by a user who holds every right.
    std::unique_ptr<ServiceRights> rights = granted(env.get(), service.get());

    ~KktServiceFixture()
    {
        service.reset();
        rights.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    static std::unique_ptr<ServiceRights> granted(AppEnv *env, IService *service)
    {
        auto rights = std::make_unique<ServiceRights>(env);
        rights->grant(service);
        return rights;
    }

    RecordingKktDevice *addDevice(const QString &uuid, const QString &name, int legalEntityId)
    {
        auto *device = new RecordingKktDevice(uuid, name, legalEntityId);
        service->factory()->adopt(device);
        return device;
    }

    template <typename T>
    static bool finish(const QFuture<T> &future)
    {
        return QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
    }

    // The failure's texts as "message|description", or empty when it succeeded.
    template <typename T>
    static QString failureOf(QFuture<T> future)
    {
        if (!finish(future))
            return QStringLiteral("unfinished");
        try {
            future.waitForFinished();
        } catch (const AppException &e) {
            return e.message() + QLatin1Char('|') + e.description();
        }
        return QString();
    }
};

// A script callback that keeps the argument lists of its calls.
class JsCallback
{
public:
    JsCallback()
    {
        m_engine.evaluate(QStringLiteral("var calls = [];"));
        m_function = m_engine.evaluate(
            QStringLiteral("(function() { calls.push(Array.prototype.slice.call(arguments)); })"));
    }

    QJSValue function() const { return m_function; }
    QVariantList calls() const { return m_engine.globalObject().property(QStringLiteral("calls")).toVariant().toList(); }
    bool waitForCall(int count = 1) const
    {
        return QTest::qWaitFor([&] { return calls().size() >= count; }, 30000);
    }

private:
    mutable QJSEngine m_engine;
    QJSValue m_function;
};

} // namespace TestSupport

#pragma once

#include "PageServices.h"
#include "Pages.h"
#include "StandinPages.h"
#include "actions/ActionFactory.h"
#include "actions/IAction.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariant>

#include <memory>

// What the road tests share: the stand-in pages under an engine of their own, and one action at a
// time run on them as the screen runs it, over a core's real flows.
class StandinRoad
{
public:
    // Empty when the pages load; else what the engine said.
    QString load()
    {
        m_engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(m_engine.get());
        component.setData(standinPagesQml(), QUrl(QStringLiteral("qrc:/actions/StandinPages.qml")));
        m_root.reset(component.create());
        return m_root ? QString() : component.errorString();
    }

    // The action goes first: its last steps may still reach the page controllers.
    void dropAction()
    {
        if (m_action)
            TestSupport::settlePoolWork();
        m_action.reset();
    }

    void unload()
    {
        dropAction();
        m_root.reset();
        m_engine.reset();
    }

    QObject *root() const { return m_root.get(); }
    QObject *item(const char *name) const { return IAction::findItem(m_root.get(), QString::fromLatin1(name)); }
    QVariant prop(const char *name, const char *property) const { return item(name)->property(property); }

    void start(const QString &name, AppCore *core, const AppEnv *env, const Pages &pages, const PageServices &services,
               const QJsonObject &args = {})
    {
        m_action.reset(ActionFactory::create(name, core, env, pages, services, m_root.get(), args));
        m_future = m_action->run();
    }

    // Finished, neither failed nor cancelled, and the pool's work after it settled.
    bool endedNormally()
    {
        if (!TestSupport::waitFor(m_future, 30000) || m_future.isCanceled())
            return false;
        TestSupport::settlePoolWork();
        return true;
    }

    bool actionFinished() const { return m_future.isFinished(); }

    // What the main status dialog said last, for a failure's message.
    QByteArray told() const
    {
        QObject *status = item("main.status_dialog");
        return (status->property("text").toString() + QStringLiteral(" / ") + status->property("body").toString()).toUtf8();
    }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<IAction> m_action;
    QFuture<void> m_future;
};

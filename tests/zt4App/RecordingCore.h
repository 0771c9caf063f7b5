#pragma once

#include "zt4App/QuickTestSetup.h"

#include <QJSValue>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

// A recording `appCore` for the Qt Quick tests of pages: settable page controllers and
// environment, a record of the actions and flows they start, and the error signal.
class RecordingCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *qmlEnv MEMBER m_qmlEnv NOTIFY changed)
    Q_PROPERTY(QObject *paymentPage MEMBER m_paymentPage NOTIFY changed)
    Q_PROPERTY(QObject *menuPage MEMBER m_menuPage NOTIFY changed)
    Q_PROPERTY(QObject *orderPage MEMBER m_orderPage NOTIFY changed)
    Q_PROPERTY(QObject *shiftPage MEMBER m_shiftPage NOTIFY changed)
    Q_PROPERTY(QObject *authPage MEMBER m_authPage NOTIFY changed)
    Q_PROPERTY(QObject *syncDBService MEMBER m_syncDBService NOTIFY changed)
    Q_PROPERTY(QObject *settingsPage MEMBER m_settingsPage NOTIFY changed)
    Q_PROPERTY(QObject *returnOrderPage MEMBER m_returnOrderPage NOTIFY changed)
    Q_PROPERTY(QObject *clientPage MEMBER m_clientPage NOTIFY changed)
    Q_PROPERTY(QObject *financePage MEMBER m_financePage NOTIFY changed)
    Q_PROPERTY(QObject *warehousePage MEMBER m_warehousePage NOTIFY changed)
    Q_PROPERTY(QObject *cashdrawService MEMBER m_cashdrawService NOTIFY changed)
    // The services the settings page binds its panels to.
    Q_PROPERTY(QObject *acquiringService MEMBER m_acquiringService NOTIFY changed)
    Q_PROPERTY(QObject *printService MEMBER m_printService NOTIFY changed)
    Q_PROPERTY(QObject *kktService MEMBER m_kktService NOTIFY changed)
    Q_PROPERTY(QObject *scaleService MEMBER m_scaleService NOTIFY changed)
    Q_PROPERTY(QObject *scanService MEMBER m_scanService NOTIFY changed)
    Q_PROPERTY(QObject *orderScreenAppService MEMBER m_orderScreenAppService NOTIFY changed)
    Q_PROPERTY(QObject *markOnlineService MEMBER m_markOnlineService NOTIFY changed)
    Q_PROPERTY(QObject *markOfflineService MEMBER m_markOfflineService NOTIFY changed)
    Q_PROPERTY(QObject *mqttSyncDBService MEMBER m_mqttSyncDBService NOTIFY changed)
    // None unless a test sets its own.
    Q_PROPERTY(QObject *userAccessService MEMBER m_userAccessService NOTIFY changed)
    Q_PROPERTY(QVariantList actions MEMBER m_actions NOTIFY changed)
    // Whether the core has read its database; settable, as a core started after the first frame.
    Q_PROPERTY(bool ready MEMBER m_ready NOTIFY readyChanged)

public:
    Q_INVOKABLE void runAction(const QString &name, const QJsonObject &args = QJsonObject())
    {
        m_actions.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("args"), args.toVariantMap()}});
        Q_EMIT changed();
    }
    Q_INVOKABLE void dispatch(const QString &name, const QJsonObject &args, const QJSValue &callback)
    {
        m_callbacks.append(callback);
        runAction(name, args);
    }
    // Answers the oldest flow still waiting, with the results of a JS array, as a flow's callback gets them.
    Q_INVOKABLE void answer(const QJSValue &results)
    {
        if (m_callbacks.isEmpty())
            return;
        QJSValue callback = m_callbacks.takeFirst();
        QJSValueList arguments;
        const int count = results.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i)
            arguments << results.property(quint32(i));
        if (callback.isCallable())
            callback.call(arguments);
    }
    Q_INVOKABLE void clearActions()
    {
        m_actions.clear();
        m_callbacks.clear();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();
    void readyChanged();
    void error(const QString &title, const QString &message);

private:
    QObject *m_qmlEnv = nullptr;
    QObject *m_paymentPage = nullptr;
    QObject *m_menuPage = nullptr;
    QObject *m_orderPage = nullptr;
    QObject *m_shiftPage = nullptr;
    QObject *m_authPage = nullptr;
    QObject *m_syncDBService = nullptr;
    QObject *m_settingsPage = nullptr;
    QObject *m_returnOrderPage = nullptr;
    QObject *m_clientPage = nullptr;
    QObject *m_financePage = nullptr;
    QObject *m_warehousePage = nullptr;
    QObject *m_cashdrawService = nullptr;
    QObject *m_acquiringService = nullptr;
    QObject *m_printService = nullptr;
    QObject *m_kktService = nullptr;
    QObject *m_scaleService = nullptr;
    QObject *m_scanService = nullptr;
    QObject *m_orderScreenAppService = nullptr;
    QObject *m_markOnlineService = nullptr;
    QObject *m_markOfflineService = nullptr;
    QObject *m_mqttSyncDBService = nullptr;
    QObject *m_userAccessService = nullptr;
    QVariantList m_actions;
    QList<QJSValue> m_callbacks;
    bool m_ready = true;
};

// The Qt Quick test runners' setup with a recording core as `appCore`.
class RecordingCoreSetup : public QuickTestSetup
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::qmlEngineAvailable(engine);
        auto *core = new RecordingCore;
        core->setParent(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("appCore"), core);
    }
};

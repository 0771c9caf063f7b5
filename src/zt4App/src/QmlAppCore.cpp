#include "QmlAppCore.h"

#include "core/MoneyFormatter.h"
#include "services/kkt/DemoRegisters.h"

#include <QCoreApplication>
#include <QJSValue>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>

QmlAppCore::QmlAppCore(QQmlApplicationEngine *engine, QObject *parent)
    : AppCore(parent), m_engine(engine)
{
    engine->setNetworkAccessManagerFactory(&m_networkFactory);
    engine->rootContext()->setContextProperty(QStringLiteral("appCore"), this);
    engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), new MoneyFormatter(this));

    // Until the login page exists, the demonstration run logs in to the demo
    // back office's account itself; the login starts the first exchange.
    if (Kkt::DemoRegisters::requested(QCoreApplication::arguments()))
        dispatch(QStringLiteral("auth_domain"), QJsonObject{{QStringLiteral("domain"), QStringLiteral("demo")}}, QJSValue());
}

QmlAppCore::~QmlAppCore() = default;

#include "QmlAppCore.h"

#include "core/MoneyFormatter.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>

QmlAppCore::QmlAppCore(QQmlApplicationEngine *engine, QObject *parent)
    : AppCore(parent), m_engine(engine)
{
    engine->setNetworkAccessManagerFactory(&m_networkFactory);
    engine->rootContext()->setContextProperty(QStringLiteral("appCore"), this);
    engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), new MoneyFormatter(this));
}

QmlAppCore::~QmlAppCore() = default;

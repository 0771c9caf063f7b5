#include "QmlAppCore.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>

QmlAppCore::QmlAppCore(QQmlApplicationEngine *engine, QObject *parent)
    : AppCore(parent), m_engine(engine)
{
    engine->rootContext()->setContextProperty(QStringLiteral("appCore"), this);
}

QmlAppCore::~QmlAppCore() = default;

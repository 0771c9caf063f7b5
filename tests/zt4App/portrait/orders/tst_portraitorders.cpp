// Qt Quick tests of the portrait orders screens over a settable core: the cases give the
// orders page controller and the environment the screens read.
#include "zt4App/QuickTestSetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class SettableCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *qmlEnv MEMBER m_qmlEnv NOTIFY changed)
    Q_PROPERTY(QObject *orderPage MEMBER m_orderPage NOTIFY changed)

Q_SIGNALS:
    void changed();

private:
    QObject *m_qmlEnv = nullptr;
    QObject *m_orderPage = nullptr;
};

class PortraitOrdersSetup : public QuickTestSetup
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::qmlEngineAvailable(engine);
        auto *core = new SettableCore;
        core->setParent(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("appCore"), core);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_portraitorders, PortraitOrdersSetup)

#include "tst_portraitorders.moc"
#include "zt4App/moc_QuickTestSetup.cpp"

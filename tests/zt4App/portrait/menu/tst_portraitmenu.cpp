// Qt Quick tests of the portrait menu's parts and the order filter and details pages, with the
// little of `appCore` they read: the environment's currency.
#include "zt4App/QuickTestSetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class MenuCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *qmlEnv MEMBER m_qmlEnv NOTIFY changed)
    Q_PROPERTY(QObject *menuPage MEMBER m_menuPage NOTIFY changed)

Q_SIGNALS:
    void changed();

private:
    QObject *m_qmlEnv = nullptr;
    QObject *m_menuPage = nullptr;
};

class MenuSetup : public QuickTestSetup
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::qmlEngineAvailable(engine);
        auto *core = new MenuCore;
        core->setParent(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("appCore"), core);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_portraitmenu, MenuSetup)

#include "tst_portraitmenu.moc"
#include "zt4App/moc_QuickTestSetup.cpp"

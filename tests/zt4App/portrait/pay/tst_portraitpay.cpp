// Qt Quick tests of the portrait payment and guest screens. The pages read only the currency
// sign of `appCore`, so the core here is that sign alone, settable from the tests; `debugLog`
// holds the debug lines the screens write.
#include "zt4App/QuickTestSetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QStringList>
#include <QtQuickTest/quicktest.h>

class DebugLog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DebugLog() override
    {
        if (s_log == this)
            s_log = nullptr;
    }

    // Starts a fresh record. The handler goes in here, not at start-up: the test library puts its
    // own in when it starts logging, and ours passes every line on to it.
    Q_INVOKABLE void clear()
    {
        m_lines.clear();
        s_log = this;
        const QtMessageHandler previous = qInstallMessageHandler(&DebugLog::handle);
        if (previous != &DebugLog::handle)
            s_previous = previous;
    }
    Q_INVOKABLE QStringList lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg && s_log)
            s_log->m_lines.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline DebugLog *s_log = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QStringList m_lines;
};

class PortraitPaySetup : public QuickTestSetup
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::qmlEngineAvailable(engine);
        auto *env = new QQmlPropertyMap(engine);
        env->insert(QStringLiteral("currency"), QStringLiteral("₽"));
        // The current order the pages show: its number and its total.
        env->insert(QStringLiteral("orderNumber"), 42);
        auto *menu = new QQmlPropertyMap(engine);
        menu->insert(QStringLiteral("totalAmount"), 13930000);
        auto *core = new QQmlPropertyMap(engine);
        core->insert(QStringLiteral("qmlEnv"), QVariant::fromValue<QObject *>(env));
        core->insert(QStringLiteral("menuPage"), QVariant::fromValue<QObject *>(menu));
        engine->rootContext()->setContextProperty(QStringLiteral("appCore"), core);
        engine->rootContext()->setContextProperty(QStringLiteral("debugLog"), new DebugLog(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_portraitpay, PortraitPaySetup)

#include "tst_portraitpay.moc"
#include "zt4App/moc_QuickTestSetup.cpp"

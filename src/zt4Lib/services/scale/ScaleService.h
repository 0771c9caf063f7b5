#pragma once

#include "services/scale/IScaleService.h"
#include "services/scale/ScaleFactory.h"
#include "services/scale/ScaleSettings.h"
#include "services/scale/TestScale.h"

#include <QJSValue>

class AppEnv;

// The scales of the terminal: loaded at start, the active one weighs the
// dishes sold by weight, and the settings page adds, edits, checks and
// removes them, answering through the callback given with each call.
class ScaleService : public IScaleService
{
    Q_OBJECT
    Q_PROPERTY(ScaleSettings *settings READ settings NOTIFY settingsChanged FINAL)
    Q_PROPERTY(ScaleFactory *factory READ factory NOTIFY factoryChanged FINAL)
    Q_PROPERTY(TestScale *testScale READ testScale NOTIFY testScaleChanged FINAL)
public:
    static constexpr int loadAttempts = 5;
    static constexpr int loadRetryMs = 10;
    // The demonstration run's simulated scale: a terminal with no scale gets
    // an active CAS-M scale on this port once its scales have loaded.
    static inline const char *demoScaleVariable = "ZT4_DEMO_SCALE";
    static QJsonObject demoScaleSettings(const QString &port);

    explicit ScaleService(AppEnv *env, QObject *parent = nullptr);
    ~ScaleService() override;

    ScaleSettings *settings() { return &m_settings; }
    ScaleFactory *factory() { return &m_factory; }
    TestScale *testScale() const { return m_testScale; }

    // The scale that weighs, or null; valid while the registry holds it.
    IScaleDevice *activeScale() const { return m_factory.activeScale(); }

public Q_SLOTS:
    void run() override;
    void stop() override {}
    void edit(QString uuid, QJSValue cb);
    void add();
    void save(bool needCheck, QJSValue cb);
    void remove(QString uuid, QJSValue cb);

Q_SIGNALS:
    void settingsChanged();
    void factoryChanged();
    void testScaleChanged();

private:
    void refreshPorts();
    void addDemoScale();

    AppEnv *m_env;
    ScaleFactory m_factory;
    QMetaObject::Connection m_followsTerminal;
    // The newest load: only its end may add the demo device, so two loads add one.
    quint64 m_loads = 0;
    ScaleSettings m_settings;
    TestScale *m_testScale = nullptr;
};

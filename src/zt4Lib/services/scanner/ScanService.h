#pragma once

#include "ScanFactory.h"
#include "ScanSettings.h"
#include "TestScanner.h"
#include "core/IService.h"

#include <QByteArray>
#include <QJSValue>

class AppEnv;

// The terminal's scanners: loads and connects them when the terminal starts,
// relays every scanned code on textScanned to whoever listens (every
// listener gets every scan), and answers the settings page's add, edit,
// check and remove through JavaScript callbacks.
class ScanService : public IService
{
    Q_OBJECT
    Q_PROPERTY(ScanSettings *settings READ settings NOTIFY settingsChanged FINAL)
    Q_PROPERTY(ScanFactory *factory READ factory NOTIFY factoryChanged FINAL)
    Q_PROPERTY(TestScanner *testScanner READ testScanner NOTIFY testScannerChanged FINAL)
public:
    static constexpr int loadAttempts = 5;
    static constexpr int loadRetryMs = 10;
    // A serial port: a terminal without a scanner gets a serial scanner there (the demonstration run).
    static inline const char *demoScannerVariable = "ZT4_DEMO_SCANNER";

    // Without an environment the service only relays scans (tests of the listeners).
    explicit ScanService(AppEnv *env = nullptr, QObject *parent = nullptr,
                         Kkt::BluetoothDiscovery *discovery = nullptr);
    ~ScanService() override;

    ScanSettings *settings() { return &m_settings; }
    ScanFactory *factory() { return &m_factory; }
    TestScanner *testScanner() const { return m_testScanner; }

Q_SIGNALS:
    void settingsChanged();
    void factoryChanged();
    void textScanned(QByteArray data);
    void testScannerChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;
    void edit(QString uuid, QJSValue cb);
    void add();
    void save(bool needCheck, QJSValue cb);
    void remove(QString uuid, QJSValue cb);
    void stopUpdateSettings();
    void runAction(QString uuid, QString type, QJSValue cb);

private:
    void addDemoScanner();

    AppEnv *m_env;
    ScanFactory m_factory;
    QMetaObject::Connection m_followsTerminal;
    // The newest load: only its end may add the demo device, so two loads add one.
    quint64 m_loads = 0;
    ScanSettings m_settings;
    TestScanner *m_testScanner = nullptr;
};

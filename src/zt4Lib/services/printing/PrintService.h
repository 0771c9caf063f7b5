#pragma once

#include "IPrintService.h"
#include "PrintFactory.h"
#include "PrintSettings.h"

#include <QJSValue>

class AppEnv;

namespace Kkt {
class AbstractService;
}

namespace Printing {

// The print service: owns the printer registry and the printer settings
// form, prints documents and card slips, and serves the printer settings
// screen (add, edit, save with a test page, remove, the cash drawer).
class PrintService : public IPrintService
{
    Q_OBJECT
    Q_PROPERTY(Printing::PrintSettings *settings READ settings NOTIFY settingsChanged FINAL)
    Q_PROPERTY(Printing::PrintFactory *factory READ factory NOTIFY factoryChanged FINAL)
public:
    PrintService(AppEnv *env, Kkt::AbstractService *kktService, QObject *parent = nullptr);
    ~PrintService() override;

    QFuture<void> print(QSharedPointer<Printing::AbstractPrintableDocument> doc) override;
    IPrintFactory *getPrintFactory() override;

    PrintSettings *settings() { return &m_settings; }

    // The run command's demo: the variable names the printer stand-in as
    // host:port; a terminal without a printer then gets one ESC/POS printer
    // there, printing pictures of every document and every department's tickets;
    // on a first start it waits for the departments of the first exchange.
    static inline const char *demoPrinterVariable = "ZT4_DEMO_PRINTER";
    // Empty for an address that is not host:port.
    static QJsonObject demoPrinterSettings(const QString &address, const QList<int> &departments);
    PrintFactory *factory() { return &m_factory; }

Q_SIGNALS:
    void settingsChanged();
    void factoryChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;
    void edit(QString uuid, QJSValue cb);
    void add();
    void save(bool needCheck, QJSValue cb);
    void remove(QString uuid, QJSValue cb);
    // The drawer opens off the GUI thread; cb is called back on it.
    void runAction(QString uuid, QString type, QJSValue cb);
    void printAcquiringSlip(QString escapedText) override;

private:
    void addDemoPrinter();

    AppEnv *m_env;
    Kkt::AbstractService *m_kktService;
    QMetaObject::Connection m_departmentsAwaited;
    PrintFactory m_factory;
    QMetaObject::Connection m_followsTerminal;
    // The newest load: only its end may add the demo device, so two loads add one.
    quint64 m_loads = 0;
    // Destroyed before the registry whose printers it may show.
    PrintSettings m_settings;
};

} // namespace Printing

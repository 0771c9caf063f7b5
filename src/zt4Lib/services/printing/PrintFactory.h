#pragma once

#include "IPrintFactory.h"
#include "PrintTaskInspector.h"
#include "services/device/DeviceRegistry.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>

#include <memory>

class SyncModel;

namespace Kkt {
class IFactory;
}

namespace Printing {

// The printers of this terminal (its own rows of `printer` and the shared
// ones) as live objects, the printer list of the settings page, and the
// routing of a document to every printer that takes it.
//
// The list and the trackers change on the registry's thread only. Routing may
// be asked from any thread: the call is handed to the registry's thread and
// answers the same future. A printer dropped by a reload, a replacement or a
// removal fails the prints waiting on it at once, and the object stays until
// its running jobs have reported.
class PrintFactory : public DeviceRegistry<IPrinterDevice, IPrintFactory>
{
    Q_OBJECT
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        JsonDataRole,
        ActionsRole,
        InfoRole,
    };

    PrintFactory(SyncModel *syncModel, Kkt::IFactory *kktFactory, QObject *parent = nullptr);
    ~PrintFactory() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<IPrinterDevice *> getList() const { return devices(); }

    // A new, unlisted printer, or null for an unknown type.
    using DeviceRegistry::createDevice;
    void makeConnections(IPrinterDevice *printer);
    // Takes a printer built outside the registry, as a reload would have
    // built it from its row; the registry owns it from here on.
    using DeviceRegistry::adopt;

    // Keeps a listed printer alive for work outside a print (the cash drawer);
    // each hold is given back once with release, on the registry's thread.
    IPrinterDevice *hold(const QString &uuid);
    void release(IPrinterDevice *printer);

public Q_SLOTS:
    bool canPrintDoc(QSharedPointer<Printing::AbstractPrintableDocument> doc) const override;
    // Every printer that takes the document; true once all of them printed.
    // No printer configured raises PrintingException at once.
    QFuture<bool> printDocument(QSharedPointer<Printing::AbstractPrintableDocument> doc);
    // The one printer with that uuid, whatever documents it takes.
    QFuture<bool> printDocument(const QString &uuid, QSharedPointer<Printing::AbstractPrintableDocument> doc);

Q_SIGNALS:
    void error(QString message);

private Q_SLOTS:
    void deviceChanged(bool needSave);
    void deviceChanged();

private:
    using Promise = std::shared_ptr<QPromise<bool>>;

    IPrinterDevice *make(const QString &type, const QJsonObject &settings) const override;
    void wire(IPrinterDevice *printer) override { makeConnections(printer); }
    // Takes a printer out of service: its waiting prints fail, and it goes
    // once its running jobs have reported.
    void drop(IPrinterDevice *printer) override;
    void markRemoved(IPrinterDevice &printer, qint64 now) const override { printer.deleted_at = printer.updated_at = now; }
    void route(QSharedPointer<AbstractPrintableDocument> doc, const Promise &promise);
    void routeTo(const QString &uuid, QSharedPointer<AbstractPrintableDocument> doc, const Promise &promise);
    void startJob(IPrinterDevice *printer, const QSharedPointer<AbstractPrintableDocument> &doc);
    void onReport(IPrinterDevice *printer, const QSharedPointer<AbstractPrintableDocument> &doc, bool ok);
    void releaseJob(IPrinterDevice *printer);
    bool onOwnThread() const;

    Kkt::IFactory *m_kktFactory;
    // The prints of each document object in flight, oldest first.
    QMap<AbstractPrintableDocument *, QList<PrintTaskInspector>> m_trackers;
    // Jobs and holds not yet given back, per printer.
    QHash<IPrinterDevice *, int> m_running;
    QSet<IPrinterDevice *> m_retired;
};

} // namespace Printing

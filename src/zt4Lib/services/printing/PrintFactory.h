#pragma once

#include "IPrintFactory.h"
#include "PrintTaskInspector.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSqlRecord>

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
class PrintFactory : public IPrintFactory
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

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    IPrinterDevice *byUuid(const QString &uuid) const override;
    int indexOf(const QString &uuid) const override;
    IPrinterDevice *at(int row) const override;
    QList<IPrinterDevice *> getList() const;

    void setTerminalUserId(int id);

    // Purges the soft-deleted rows, then builds a printer for each live row of
    // this terminal; fails with the database error and keeps the list.
    QFuture<void> update();
    // Adds a printer (empty uuid) or replaces the one with that uuid.
    QFuture<Printing::IPrinterDevice *> upsert(const QJsonObject &settings);
    // Soft-deletes the printer's row; the next reload purges it.
    QFuture<void> remove(const QString &uuid);

    // A new, unlisted printer, or null for an unknown type.
    IPrinterDevice *createDevice(QJsonObject settings) const;
    void makeConnections(IPrinterDevice *printer);
    // Takes a printer built outside the registry, as a reload would have
    // built it from its row; the registry owns it from here on.
    void adopt(IPrinterDevice *printer);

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

    static IPrinterDevice *make(const QString &type, const QJsonObject &settings, Kkt::IFactory *kktFactory);
    void install(const QList<QSqlRecord> &rows);
    // Writes the printer's row, then queues it for the back office.
    QFuture<void> save(IPrinterDevice *printer, bool insert);
    void route(QSharedPointer<AbstractPrintableDocument> doc, const Promise &promise);
    void routeTo(const QString &uuid, QSharedPointer<AbstractPrintableDocument> doc, const Promise &promise);
    void start(IPrinterDevice *printer, const QSharedPointer<AbstractPrintableDocument> &doc);
    void onReport(IPrinterDevice *printer, const QSharedPointer<AbstractPrintableDocument> &doc, bool ok);
    // Takes a printer out of service: its waiting prints fail, and it goes
    // once its running jobs have reported.
    void retire(IPrinterDevice *printer);
    void releaseJob(IPrinterDevice *printer);
    bool onOwnThread() const;

    SyncModel *m_syncModel;
    Kkt::IFactory *m_kktFactory;
    int m_terminalUserId = 0;
    // Read from other threads under the lock; written on the registry's thread.
    mutable QMutex m_mutex;
    QList<IPrinterDevice *> m_printers;
    // The prints of each document object in flight, oldest first.
    QMap<AbstractPrintableDocument *, QList<PrintTaskInspector>> m_trackers;
    // Jobs and holds not yet given back, per printer.
    QHash<IPrinterDevice *, int> m_running;
    QSet<IPrinterDevice *> m_retired;
};

} // namespace Printing

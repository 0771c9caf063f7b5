#pragma once

#include "IPrinterDevice.h"

#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

namespace Kkt {
class IDevice;
class IFactory;
class ITask;
} // namespace Kkt

namespace Printing {

// Prints on the paper of a fiscal register: each document becomes a print
// task queued on the register chosen by its uuid, drawn whole ("image") or
// element by element ("text"). EGAIS receipts always go as a picture.
//
// Lives on the registry's thread; print is handed there when called from
// elsewhere. The register is found by uuid and found again once its object
// is dropped by the register registry; the documents waiting on a register
// object that goes report false.
class KktPrinter : public IPrinterDevice
{
    Q_OBJECT
public:
    KktPrinter(const QJsonObject &settings, Kkt::IFactory *kktFactory, QObject *parent = nullptr);
    ~KktPrinter() override;

    Actions actions() const override;
    // The bound register's answer; false while none is bound.
    bool isShared() const override;
    void print(QSharedPointer<Printing::AbstractPrintableDocument> doc) override;

    void connectKkt(Kkt::IDevice *kkt);
    void printAsImage(QSharedPointer<Printing::AbstractPrintableDocument> doc);
    void printAsJson(QSharedPointer<Printing::AbstractPrintableDocument> doc);

private Q_SLOTS:
    void onKKTTaskExecuted(QSharedPointer<Kkt::ITask> task, QJsonDocument answerValue, int errorCode, QString error);

private:
    struct Pending
    {
        QSharedPointer<Kkt::ITask> task;
        QSharedPointer<AbstractPrintableDocument> doc;
        // Compared only, never read: the register may be gone.
        const QObject *kkt = nullptr;
        quint64 serial = 0;
    };

    // The register object to print on now, looked up again when the one held went or was dropped.
    Kkt::IDevice *boundKkt();
    void queue(const QSharedPointer<AbstractPrintableDocument> &doc, int mode);
    void finish(const Kkt::ITask *task, quint64 serial, bool ok);
    void kktGone(const QObject *kkt);

    Kkt::IFactory *m_kktFactory;
    QPointer<Kkt::IDevice> m_kkt;
    QString m_kktUuid;
    QHash<const Kkt::ITask *, Pending> m_pending;
    QString m_typePrint;
    quint64 m_serial = 0;
};

} // namespace Printing

#pragma once

#include "services/printing/IPrintFactory.h"
#include "services/printing/IPrintService.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPromise>
#include <QStringList>

#include <memory>

// A print service that writes down every document it is given, from whatever
// thread, with its lines as PrintedLines shows them. Per department a test
// says whether a printer takes its tickets and how that print ends; a
// department it names nothing for has no printer.
class RecordingPrintService : public Printing::IPrintService
{
    Q_OBJECT
public:
    enum class Outcome {
        Printed,
        Failed, // PrintingException, printer not connected
        FailedText, // TextException, as the real service answers a failed printer
        NothingToPrint, // PrintingException code 6
        ThrownAtOnce, // PrintingException raised before a future is answered
        Held, // answered by release()
    };
    struct Print
    {
        int department = 0;
        QStringList lines;
        // The document's type (Printing::DocType).
        int type = 0;
    };

    RecordingPrintService();

    void setOutcome(int department, Outcome outcome);
    QList<Print> prints() const;
    // Ends the oldest held print of a department; false when none is held.
    bool release(int department, bool ok = true);

    QFuture<void> print(QSharedPointer<Printing::AbstractPrintableDocument> doc) override;
    Printing::IPrintFactory *getPrintFactory() override { return &m_factory; }
    bool accepts(int department) const;

public Q_SLOTS:
    void run() override {}
    void stop() override {}
    void printAcquiringSlip(QString) override {}

private:
    class Factory : public Printing::IPrintFactory
    {
    public:
        explicit Factory(RecordingPrintService *service) : m_service(service) {}
        int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
        QVariant data(const QModelIndex &, int) const override { return {}; }
        Printing::IPrinterDevice *byUuid(const QString &) const override { return nullptr; }
        int indexOf(const QString &) const override { return -1; }
        Printing::IPrinterDevice *at(int) const override { return nullptr; }
        bool canPrintDoc(QSharedPointer<Printing::AbstractPrintableDocument> doc) const override;

    private:
        RecordingPrintService *m_service;
    };

    mutable QMutex m_mutex;
    QHash<int, Outcome> m_outcomes;
    QList<Print> m_prints;
    QList<std::pair<int, std::shared_ptr<QPromise<void>>>> m_held;
    Factory m_factory{this};
};

#pragma once

#include "services/kkt/atol/TaskBuilder.h"
#include "services/kkt/base/IDevice.h"

#include <QJsonArray>

namespace Mock {

// The simulated ATOL register of the demo and of mock mode. It talks to
// nothing: a sale is built into the ATOL receipt task a register would get,
// judged as a register judges it and answered with made-up fiscal data; the
// last-document request ("getLastFiscalParams") answers the last sale's data,
// the document read ("getFnDocument") any kept document by its number;
// any other task gets a made-up OFD exchange status. Its shift is the one its
// shift tasks left (kept in its settings, closed at first), and it reports a
// serial number made from its uuid. Like a register's fiscal memory, its
// journal (the last document, the documents it keeps, the document and shift
// counters) is kept beside the settings, written before it answers, and read
// again after a restart.
class KktDevice : public Kkt::IDevice
{
    Q_OBJECT
public:
    explicit KktDevice(const QJsonObject &settings, QObject *parent = nullptr);

    bool isShared() const override;
    // Answers an empty object at once.
    QFuture<QJsonObject> ofdDiagnostics() override;

    // The settings key holding the shift state across restarts.
    static inline const QString shiftStateKey = QStringLiteral("mock_shift_state");
    // A stable 16-digit serial number for the register of the uuid.
    static QString serialNumberOf(const QString &uuid);
    // Where the register of the uuid keeps its journal.
    static QString journalPath(const QString &uuid);

protected:
    QFuture<bool> kktConnect() override;
    QFuture<bool> kktDisconnect() override;
    // Answers the task before it returns, on the calling thread.
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override;
    QList<QSharedPointer<Kkt::ITask>> statusInfoCommands() const override;
    QSharedPointer<Kkt::ITask> statusCommand() const override;

private:
    const Atol::TaskBuilder m_taskBuilder;
    const QSharedPointer<Kkt::ITask> m_deviceInfoTask;
    const QSharedPointer<Kkt::ITask> m_deviceStatusTask;
    const QSharedPointer<Kkt::ITask> m_fnInfoTask;
    const QSharedPointer<Kkt::ITask> m_ofdExchangeStatusTask;
    const QSharedPointer<Kkt::ITask> m_registrationInfoTask;
    // Reads the journal once the register has its uuid; writes it back.
    void loadJournal();
    void saveJournal() const;
    void keepDocument(const QJsonObject &document);

    // The fiscal data of the last document registered, as answered.
    QJsonObject m_lastDocument;
    // The journal's counters: the last document's number, the shift's number
    // and the receipts registered in it.
    int m_documentNumber = 0;
    int m_shiftNumber = 0;
    int m_receiptNumber = 0;
    // The documents of its fiscal storage, the last kept ones, oldest first.
    QJsonArray m_documents;
    QString m_journalOf;
};

} // namespace Mock

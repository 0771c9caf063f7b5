#pragma once

#include "IDevice.h"
#include "IFactory.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QPointer>

class LegalEntityModel;
class SyncModel;

namespace Kkt {

// The registers of this terminal (its own rows of `kkt` and the shared ones)
// as live objects, and the register list of the settings page. The list
// changes on the GUI thread only; lookups from pool threads read it under a
// lock and hold what they found until its task is queued; a register dropped
// meanwhile answers their tasks -3.
class Factory : public IFactory
{
    Q_OBJECT
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        IsConnectedRole,
        IsBusyRole,
        LegalEntityNameRole,
        DeviceModelRole,
        ModelCodeRole,
        SerialNumberRole,
        ConfigurationVersionRole,
        FfdVersionRole,
        FirmwareVersionRole,
        ReceiptLineLengthRole,
        ReceiptLineLengthPixRole,
        DeviceDateTimeRole,
        FnNumberRole,
        FnFfdVersionRole,
        FnModelRole,
        FnContainsKeysUpdaterServerUriRole,
        FnLivePhaseRole,
        FnNumberOfRegistrationsRole,
        FnRegistrationsRemainingRole,
        FnValidityDateRole,
        FnVersionRole,
        FnCriticalErrorRole,
        FnMemoryOverflowRole,
        FnNeedReplacementRole,
        FnOfdTimeoutRole,
        FnResourceExhaustedRole,
        FnStateDescriptionRole,
        ShiftStateNameRole,
        TaskQueueCountRole,
        RegistrationNumberRole,
        OfdNameRole,
        LastSuccessConnectionAtRole,
        NotSentCountRole,
        NetworkErrorRole,
        OfdErrorRole,
        FnErrorRole,
    };

    static inline const QString TYPE_ATOL = QStringLiteral("atol");
    static inline const QString TYPE_KASSATKA = QStringLiteral("kassatka");

    Factory(LegalEntityModel *legalEntityModel, SyncModel *syncModel, QObject *parent = nullptr);
    ~Factory() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    IDevice *kkt(int index) const override;
    IDevice *byUuid(const QString &uuid) const override;
    int indexOf(IDevice *device) const override;
    IDevice *kktByLegalEntity(int legalEntityId) const override;
    int size() const override;

    int indexOf(const QString &uuid) const;
    QList<IDevice *> getList() const;
    // The same lookups for pool threads: the register found stays alive
    // while the answer is held, so a task can still be queued on it.
    HeldDevice holdByUuid(const QString &uuid) const;
    HeldDevice holdByLegalEntity(int legalEntityId) const;
    QList<HeldDevice> holdAll() const;
    void setTerminalUserId(int id);
    // Takes a register built outside the registry, as a reload would have
    // built it from its row; the registry owns it from here on.
    void adopt(IDevice *device);

    // Purges the soft-deleted rows, then builds a register for each live row
    // of this terminal; fails with the database error and keeps the list.
    QFuture<void> update();
    // Adds a register (empty uuid) or replaces the one with that uuid.
    QFuture<IDevice *> upsert(const QJsonObject &settings);
    // Soft-deletes the register's row; the next reload purges it.
    QFuture<void> remove(const QString &uuid);

    // The fiscal storage's alarms as one text, one line per alarm.
    static QString fnStateDescription(const IDevice *device);

Q_SIGNALS:
    void serialNumberChanged(QString kktName, QString oldValue, QString newValue);
    void dateTimeIsError(Kkt::IDevice *device, QDateTime datetime, bool needCloseShift);
    void error(QString title, QString message);
    void kktConnected(Kkt::IDevice *kkt);
    void kktDisconnected(Kkt::IDevice *kkt);

public Q_SLOTS:
    void onKktChanged(bool needSave);
    void onSerialNumberChanged(QString oldValue, QString newValue);
    void onkktConnectedChanged();
    void onDateTimeIsError(QDateTime datetime);

private:
    static bool canMake(const QString &type);
    static IDevice *make(const QString &type, const QJsonObject &data);
    IDevice *createDevice(QJsonObject settings) const;
    void makeConnect(IDevice *device);
    void scan(IDevice *device);
    void connectAll();
    // Unwires and drops a register no longer in the list.
    void dispose(IDevice *device);
    // Writes the register's row, then queues it for the back office.
    QFuture<void> save(IDevice *device, bool insert);
    void install(const QList<QSqlRecord> &rows);

    int m_terminalUserId = 0;
    SyncModel *m_syncModel;
    LegalEntityModel *m_legalEntityModel;
    mutable QMutex m_mutex;
    QList<IDevice *> m_devices;
    // Dropped registers still answering their running task.
    QList<QPointer<IDevice>> m_retiring;
};

} // namespace Kkt

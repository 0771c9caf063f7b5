#pragma once

#include "IDevice.h"
#include "IFactory.h"
#include "services/device/DeviceRegistry.h"

#include <QList>
#include <QPointer>

class LegalEntityModel;
class SyncModel;

namespace Kkt {

// The registers of this terminal (its own rows of `kkt` and the shared ones)
// as live objects, and the register list of the settings page. The list
// changes on the GUI thread only; lookups from pool threads read it under a
// lock and hold what they found until its task is queued; a register dropped
// meanwhile answers their tasks -3. A register goes live at once: an edited
// one takes its row before its row is written.
class Factory : public DeviceRegistry<IDevice, IFactory>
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

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    IDevice *kkt(int index) const override { return at(index); }
    int indexOf(IDevice *device) const override { return rowOf(device); }
    using DeviceRegistry::indexOf;
    IDevice *kktByLegalEntity(int legalEntityId) const override;
    int size() const override { return count(); }

    QList<IDevice *> getList() const { return devices(); }
    // The same lookups for pool threads: the register found stays alive
    // while the answer is held, so a task can still be queued on it.
    HeldDevice holdByUuid(const QString &uuid) const;
    HeldDevice holdByLegalEntity(int legalEntityId) const;
    using DeviceRegistry::holdAll;
    // Takes a register built outside the registry, as a reload would have
    // built it from its row; the registry owns it from here on.
    using DeviceRegistry::adopt;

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
    IDevice *make(const QString &type, const QJsonObject &data) const override;
    void describe(IDevice *made, const QJsonObject &settings) const override;
    void wire(IDevice *device) override { makeConnect(device); }
    // Starts the register's settings scan, reporting a failed one.
    void start(IDevice *device, bool reloaded) override;
    // Unwires and drops a register no longer in the list.
    void drop(IDevice *device) override;
    void markRemoved(IDevice &device, qint64 now) const override { device.deleted_at = device.updated_at = now; }
    void makeConnect(IDevice *device);

    LegalEntityModel *m_legalEntityModel;
    // Dropped registers still answering their running task.
    QList<QPointer<IDevice>> m_retiring;
};

} // namespace Kkt

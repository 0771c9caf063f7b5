#pragma once

#include "AbstractService.h"
#include "base/Factory.h"
#include "base/Settings.h"
#include "models/KktTaskModel.h"
#include "records/KktTask.h"

#include <QDateTime>
#include <QHash>
#include <QJSValue>
#include <QJsonDocument>

class AppEnv;

namespace Kkt {

// The one way to the fiscal registers: owns the registry and the register
// form, routes tasks, keeps the task journal from the registers' start and
// end notices, and serves the register screens of the settings page.
class Service : public AbstractService
{
    Q_OBJECT
    Q_PROPERTY(Kkt::Settings *settings READ settings NOTIFY settingsChanged FINAL)
    Q_PROPERTY(Kkt::Factory *factory READ factory NOTIFY factoryChanged FINAL)
    Q_PROPERTY(KktTaskModel *kktTaskModel READ kktTaskModel CONSTANT FINAL)
public:
    explicit Service(AppEnv *env, QObject *parent = nullptr);
    ~Service() override;

    IFactory *getKktFactory() override { return &m_factory; }
    int kktCount() const override { return m_factory.rowCount(); }
    IDevice *kktByLegalEntity(int legalEntityId) const override { return m_factory.kktByLegalEntity(legalEntityId); }
    QString kktNameByLegalEntity(int legalEntityId) const override;
    bool registersKnown() const override { return m_loaded || kktCount() > 0; }

    Settings *settings() { return &m_settings; }
    Factory *factory() { return &m_factory; }
    KktTaskModel *kktTaskModel() const { return m_kktTaskModel; }

    // Journal runs started and not yet ended, by run uuid.
    int pendingTaskCount() const { return int(m_pendingTasks.size()); }

Q_SIGNALS:
    // The form and the registry live as long as the service: never emitted.
    void settingsChanged();
    void factoryChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;

    QFuture<QJsonObject> exec(int legalEntityId, QSharedPointer<Kkt::ITask> task) override;
    QFuture<QString> shiftState(int legalEntityId) override;
    QFuture<QList<QFuture<Kkt::IDevice::PromiseAnswer>>> execByAllKkts(QSharedPointer<Kkt::ITask> task) override;
    VoidFuture repeatTask(QString kktName, QString uuid, KktTask *task) override;

    // --- Register management ------------------------------------------------
    void add();
    void edit(QString uuid, QJSValue cb);
    void save(bool needCheck, QJSValue cb);
    void remove(QString uuid, QJSValue cb);
    void stopUpdateSettings();

    // --- Register shift and X report ---------------------------------------
    void openKKtShift(QString uuid, QJSValue cb);
    void closeKktShift(QString uuid, QJSValue cb);
    void xReport(QString uuid, QJSValue cb);

    // --- Clock and OFD -------------------------------------------------------
    void syncDateTime(QString uuid, QJSValue cb);
    void ofdDiagnostics(QString uuid, QJSValue cb);

private Q_SLOTS:
    void onDeviceStartExecute(QString deviceUuid, QString taskUuid, QString taskName, QJsonDocument task);
    void onDeviceEndExecute(QString deviceUuid, QString taskUuid, QJsonDocument answer, int errorCode, QString error);
    void serialNumberChanged(QString kktName, QString oldValue, QString newValue);
    void dateTimeIsError(Kkt::IDevice *device, QDateTime datetime, bool needCloseShift);
    // The operator's yes to a wrong register clock; reports through push and error.
    void syncDateTime(QString uuid);

private:
    // A read of the registers' rows ended: what waited for them goes on.
    void loaded();
    struct ShiftSlot
    {
        const char *name;
        QString notFoundTitle;
        // Empty for the X report, which answers false alone and reloads nothing.
        QString successText;
    };
    void runOnDevice(const ShiftSlot &slot, const QString &uuid, const QJSValue &cb,
                     const QSharedPointer<ITask> &task);

    AppEnv *m_env;
    Settings m_settings;
    Factory m_factory;
    QMetaObject::Connection m_followsTerminal;
    // The registers' rows were read once: none listed then means none here.
    bool m_loaded = false;
    KktTaskModel *m_kktTaskModel;
    QHash<QString, KktTask> m_pendingTasks;
    // The start's write of each pending run: the end's write waits for it, or
    // a late start could overwrite the completed row on another pool thread.
    QHash<QString, QFuture<void>> m_startWrites;
};

} // namespace Kkt

#pragma once

#include "KassatkaKkt_driver.h"
#include "KassatkaTaskBuilder.h"
#include "services/kkt/base/IDevice.h"

#include <QMap>

namespace Kkt {
class CustomTask;
}

namespace Kassatka {

// The Kassatka fiscal register over its HTTP JSON API: one command per task,
// one command in flight at a time, three status commands for the register's
// state. Lives on the GUI thread; answers are handed on there.
class KktDevice : public Kkt::IDevice
{
    Q_OBJECT
public:
    // Register settings holding the two protocol passwords.
    static inline const QString operatorPasswordKey = QStringLiteral("operator_password");
    static inline const QString adminPasswordKey = QStringLiteral("admin_password");

    explicit KktDevice(const QJsonObject &settings, QObject *parent = nullptr);
    ~KktDevice() override;

    QFuture<QJsonObject> ofdDiagnostics() override;

    static bool fnCodeError(int code);
    static bool ofdCodeError(int code);
    QString errorText(int code) const { return m_errorTexts.value(code); }
    // The register's time-out for one command; tests shorten it.
    void setRequestTimeoutMs(int ms) { m_driver.setTimeoutMs(ms); }

    // The command body as the journal keeps it: every password left out.
    static QJsonObject withoutPasswords(const QJsonObject &body);

protected:
    QFuture<bool> kktConnect() override;
    QFuture<bool> kktDisconnect() override;
    void taskExecute(const QSharedPointer<Kkt::ITask> &task) override;
    QList<QSharedPointer<Kkt::ITask>> statusInfoCommands() const override;
    QSharedPointer<Kkt::ITask> statusCommand() const override;
    QSharedPointer<Kkt::ITask> shiftStateTask() const override;
    QString shiftStateOf(const QJsonDocument &answer) const override;

private:
    void onLongDeviceStatus(const QJsonDocument &answer);
    void onExchangeStatus(const QJsonDocument &answer);
    void onTableData(const QJsonDocument &answer);
    void finishTask(const QSharedPointer<Kkt::ITask> &task, const QString &executionUuid, const QJsonDocument &document,
                    int errorCode, const QString &errorText);

    KassatkaKkt_driver m_driver;
    TaskBuilder m_builder;
    const QSharedPointer<Kkt::ITask> m_longStatusTask;
    const QSharedPointer<Kkt::ITask> m_exchangeStatusTask;
    const QSharedPointer<Kkt::ITask> m_tableDataTask;
    QMap<int, QString> m_errorTexts;
    QMap<int, QString> m_fnWarningTexts;
    QStringList m_taxationNames;
};

} // namespace Kassatka

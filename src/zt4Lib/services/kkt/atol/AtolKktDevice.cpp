#include "AtolKktDevice.h"

#include "services/kkt/base/CustomTask.h"

#include <QFuture>

namespace Atol {

namespace {

QSharedPointer<Kkt::ITask> request(const char *type)
{
    return QSharedPointer<Kkt::ITask>(
        new Kkt::CustomTask(QString(), QJsonObject{{QStringLiteral("type"), QLatin1String(type)}}));
}

} // namespace

KktDevice::KktDevice(const QJsonObject &settings, QObject *parent)
    : Kkt::IDevice(settings, AtolDevice, parent)
    , m_port(settings.value(QStringLiteral("Port")).toInt(-1))
    , m_status(request("getDeviceStatus"))
    , m_info{request("getDeviceInfo"), request("getRegistrationInfo"), request("getFnInfo"), request("ofdExchangeStatus"),
             request("getDeviceStatus")}
{
    setConstConnection(settings.value(QStringLiteral("const_connection")).toBool(true));
}

bool KktDevice::isShared() const
{
    return !constConnection() && m_port == tcpIpPort;
}

QFuture<QJsonObject> KktDevice::ofdDiagnostics()
{
    return addTask(request("ofdExchangeStatus")).then(QtFuture::Launch::Sync, [](const PromiseAnswer &answer) {
        const QJsonObject reply = answer.answer.object();
        const QJsonObject errors = reply.value(QStringLiteral("errors")).toObject();
        const QJsonObject status = reply.value(QStringLiteral("status")).toObject();
        const QJsonObject warnings = reply.value(QStringLiteral("warnings")).toObject();
        const QJsonObject fn = errors.value(QStringLiteral("fn")).toObject();
        const QJsonObject network = errors.value(QStringLiteral("network")).toObject();
        const QJsonObject ofd = errors.value(QStringLiteral("ofd")).toObject();
        return QJsonObject{
            {QStringLiteral("documentNumber"), errors.value(QStringLiteral("documentNumber"))},
            {QStringLiteral("fnCode"), fn.value(QStringLiteral("code"))},
            {QStringLiteral("fnDescription"), fn.value(QStringLiteral("description"))},
            {QStringLiteral("fnCommandCode"), errors.value(QStringLiteral("fnCommandCode"))},
            {QStringLiteral("lastSuccessConnectionDateTime"), errors.value(QStringLiteral("lastSuccessConnectionDateTime"))},
            {QStringLiteral("networkCode"), network.value(QStringLiteral("code"))},
            {QStringLiteral("networkDescription"), network.value(QStringLiteral("description"))},
            {QStringLiteral("ofdCode"), ofd.value(QStringLiteral("code"))},
            {QStringLiteral("ofdDescription"), ofd.value(QStringLiteral("description"))},
            {QStringLiteral("lastSuccessKeysUpdate"), status.value(QStringLiteral("lastSuccessKeysUpdate"))},
            {QStringLiteral("notSentCount"), status.value(QStringLiteral("notSentCount"))},
            {QStringLiteral("notSentFirstDocDateTime"), status.value(QStringLiteral("notSentFirstDocDateTime"))},
            {QStringLiteral("notSentFirstDocNumber"), status.value(QStringLiteral("notSentFirstDocNumber"))},
            {QStringLiteral("dataForSendIsEmpty"), warnings.value(QStringLiteral("dataForSendIsEmpty"))},
        };
    });
}

QFuture<bool> KktDevice::kktConnect()
{
    setConnected(false);
    return QtFuture::makeReadyFuture(false);
}

QFuture<bool> KktDevice::kktDisconnect()
{
    setConnected(false);
    return QtFuture::makeReadyFuture(true);
}

void KktDevice::taskExecute(const QSharedPointer<Kkt::ITask> &task)
{
    // Reached only by a per-batch register's queue; without a driver there is no register to send to.
    setBusy(true);
    Q_EMIT _taskExecuted(task, QJsonDocument(), -3, cannotConnectText());
    setBusy(false);
}

QList<QSharedPointer<Kkt::ITask>> KktDevice::statusInfoCommands() const
{
    return m_info;
}

QSharedPointer<Kkt::ITask> KktDevice::statusCommand() const
{
    return m_status;
}

} // namespace Atol

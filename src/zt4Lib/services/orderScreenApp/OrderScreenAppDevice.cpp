#include "services/orderScreenApp/OrderScreenAppDevice.h"

#include "core/Logger.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUrl>

namespace {

const QStringList kDisplayColumns{
    QStringLiteral("uuid"),       QStringLiteral("name"),       QStringLiteral("data"),
    QStringLiteral("terminal_user_id"), QStringLiteral("created_by"), QStringLiteral("created_at"),
    QStringLiteral("updated_at"), QStringLiteral("deleted_at"),
};

QString displayDataText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QJsonObject displayDataObject(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

int portOf(const QJsonObject &settings)
{
    const int port = settings.value(QLatin1String("port")).toInt(OrderScreenAppDevice::kPort);
    return port > 0 && port <= 65535 ? port : OrderScreenAppDevice::kPort;
}

} // namespace

OrderScreenAppDevice::OrderScreenAppDevice(const QJsonObject &settings, QObject *parent)
    : QObject(parent)
    , ipAddress(settings.value(QLatin1String("ip_address")).toString())
    , port(portOf(settings))
    , m_socket(QString(), QWebSocketProtocol::Version13)
{
    m_reconnectTimer.setInterval(kReconnectInterval);
    // A display only listens: whatever it sends is never read, and never held beyond this.
    m_socket.setMaxAllowedIncomingFrameSize(kMaxIncoming);
    m_socket.setMaxAllowedIncomingMessageSize(kMaxIncoming);
    connect(&m_socket, &QWebSocket::connected, this, &OrderScreenAppDevice::onConnected);
    connect(&m_socket, &QWebSocket::disconnected, this, &OrderScreenAppDevice::onDisconnected);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &OrderScreenAppDevice::onReconnectTimeout);
}

OrderScreenAppDevice::~OrderScreenAppDevice()
{
    // Closing the socket as it goes must raise nothing on a display that is going away.
    m_socket.disconnect();
    m_reconnectTimer.stop();
}

QStringList OrderScreenAppDevice::columns() const
{
    return kDisplayColumns;
}

QVariantList OrderScreenAppDevice::toRow() const
{
    return {
        uuid.isNull() ? QStringLiteral("") : uuid,
        name.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(name),
        displayDataText(data),
        rowValue(terminal_user_id),
        rowValue(created_by),
        rowValue(created_at),
        rowValue(updated_at),
        rowValue(deleted_at),
    };
}

QJsonObject OrderScreenAppDevice::toJson() const
{
    return {
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("name"), jsonValue(name)},
        {QStringLiteral("data"), displayDataText(data)},
        {QStringLiteral("terminal_user_id"), jsonValue(terminal_user_id)},
        {QStringLiteral("created_by"), jsonValue(created_by)},
        {QStringLiteral("created_at"), created_at},
        {QStringLiteral("updated_at"), updated_at},
        {QStringLiteral("deleted_at"), jsonValue(deleted_at)},
    };
}

void OrderScreenAppDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void OrderScreenAppDevice::fromRecord(const QSqlRecord &record)
{
    const auto value = [&record](const char *column) { return record.value(QLatin1String(column)); };
    // A NULL uuid stays a null string, so the row is not valid.
    const QVariant key = value("uuid");
    uuid = key.isNull() ? QString() : key.toString();
    name = value("name").toString();
    data = displayDataObject(value("data").toString());
    terminal_user_id = value("terminal_user_id").toInt();
    created_by = value("created_by").toInt();
    created_at = value("created_at").toLongLong();
    updated_at = value("updated_at").toLongLong();
    deleted_at = value("deleted_at").toLongLong();
}

void OrderScreenAppDevice::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) { return json.value(QLatin1String(key)).toString(); };
    const auto number = [&json](const char *key) { return json.value(QLatin1String(key)).toInteger(); };
    uuid = text("uuid");
    name = text("name");
    const QJsonValue settings = json.value(QLatin1String("data"));
    data = settings.isString() ? displayDataObject(settings.toString()) : settings.toObject();
    terminal_user_id = int(number("terminal_user_id"));
    created_by = int(number("created_by"));
    created_at = number("created_at");
    updated_at = number("updated_at");
    deleted_at = number("deleted_at");
}

QUrl OrderScreenAppDevice::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(ipAddress);
    url.setPort(port);
    return url;
}

void OrderScreenAppDevice::connectToServer()
{
    // A host name would be looked up and reached wherever it points: such a row stays, unconnected.
    if (QHostAddress(ipAddress).isNull()) {
        Logger::debugInfo(QStringLiteral("display %1 not connected: \"%2\" is not an IP address").arg(uuid, ipAddress),
                          ZT_FILE, "connectToServer", __LINE__, Logger::Warning);
        return;
    }
    m_isConnecting = true;
    m_attemptClock.start();
    m_socket.open(url());
    if (!m_reconnectTimer.isActive())
        m_reconnectTimer.start();
}

void OrderScreenAppDevice::sendMessage(const QByteArray &message)
{
    if (isConnected())
        m_socket.sendBinaryMessage(message);
}

void OrderScreenAppDevice::onConnected()
{
    m_reconnectTimer.stop();
    m_isConnecting = false;
    Q_EMIT isConnectedChanged();
}

void OrderScreenAppDevice::onDisconnected()
{
    if (!m_reconnectTimer.isActive())
        m_reconnectTimer.start();
    if (m_isConnecting) {
        Q_EMIT failedConnection(this);
        m_isConnecting = false;
    } else {
        Q_EMIT isConnectedChanged();
    }
}

void OrderScreenAppDevice::onReconnectTimeout()
{
    const QAbstractSocket::SocketState state = m_socket.state();
    if (state == QAbstractSocket::ConnectedState)
        return;
    if (state != QAbstractSocket::UnconnectedState) {
        if (!m_attemptClock.isValid() || m_attemptClock.elapsed() < kAttemptTimeout)
            return;
        // Stuck opening: the attempt failed, told as any failed attempt is.
        m_socket.abort();
        if (m_isConnecting) {
            m_isConnecting = false;
            Q_EMIT failedConnection(this);
        }
    }
    connectToServer();
}

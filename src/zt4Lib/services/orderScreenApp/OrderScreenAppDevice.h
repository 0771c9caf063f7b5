#pragma once

#include "records/SyncEntity.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QTimer>
#include <QWebSocket>

// A customer display: a row of the table "order_screen_app" and the live
// WebSocket connection to the display application on port 30058 of its
// address (or the "port" its settings name). Once asked to connect it retries every 1500 ms for as long as it
// exists; an attempt that has not connected within 10 s (a handshake never
// answered, or answered with garbage) is aborted at the next tick and a new
// one started. Lives on the GUI thread; the registry owns it.
class OrderScreenAppDevice : public QObject, public SyncEntity
{
    Q_OBJECT
public:
    static inline const QString staticTableName = QStringLiteral("order_screen_app");
    static constexpr int kPort = 30058;
    static constexpr int kReconnectInterval = 1500;
    // How long one attempt may stay unfinished before it counts as failed.
    static constexpr int kAttemptTimeout = 10000;
    // The most a display's frame or message may carry before the connection is closed.
    static constexpr quint64 kMaxIncoming = 64 * 1024;

    // Takes "ip_address" and "port" from the settings (the parsed "data" column or the
    // form's object); the columns are filled by the registry.
    explicit OrderScreenAppDevice(const QJsonObject &settings, QObject *parent = nullptr);
    ~OrderScreenAppDevice() override;

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    // The same from a row already read, which may cross threads.
    void fromRecord(const QSqlRecord &record);
    // A NULL uuid is not valid; an empty one is.
    bool isValid() const override { return !uuid.isNull(); }
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    // "data" is taken as an object or as the JSON text toJson() writes.
    void fromJson(const QJsonObject &json) override;

    // Every display belongs to the terminal user that adds it.
    bool isShared() const { return false; }

    // The address as a ws:// URL; the host and port are set as parts, so no
    // text of the address can add a path, a user or another port.
    QUrl url() const;
    void connectToServer();
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QAbstractSocket::SocketState state() const { return m_socket.state(); }
    // The reconnect timer runs: from the first attempt until one succeeds, and again after a loss.
    bool isRetrying() const { return m_reconnectTimer.isActive(); }
    const QTimer *reconnectTimer() const { return &m_reconnectTimer; }
    // One binary frame; nothing when the display is not connected.
    void sendMessage(const QByteArray &message);

    QString name;
    int terminal_user_id = 0;
    QJsonObject data;
    int created_by = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;

    const QString ipAddress;
    const int port;

Q_SIGNALS:
    void isConnectedChanged();
    void failedConnection(OrderScreenAppDevice *device);

private Q_SLOTS:
    void onConnected();
    void onDisconnected();
    void onReconnectTimeout();

private:
    QWebSocket m_socket;
    QTimer m_reconnectTimer;
    // An attempt is under way that has not yet succeeded: a disconnect then means it failed.
    bool m_isConnecting = false;
    // Since the attempt under way started.
    QElapsedTimer m_attemptClock;
};

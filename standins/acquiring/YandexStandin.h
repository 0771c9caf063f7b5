#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// One HTTP request as the stand-in received it.
struct YandexRequest
{
    QByteArray method;
    QString path;
    QString query;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// One scripted answer; status 0 never answers (the caller's time-out).
struct YandexAnswer
{
    int status = 200;
    QByteArray body;

    static YandexAnswer json(const QByteArray &text, int status = 200) { return {status, text}; }
    static YandexAnswer never() { return {0, {}}; }
};

// The Yandex Pay QR and corporate-orders services on 127.0.0.1 for tests and
// the simulator: each path answers from its own script in order, the last
// answer repeating; a path without a script asks the handler, if any, else 404.
class YandexStandin : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<YandexAnswer(const YandexRequest &)>;

    explicit YandexStandin(QObject *parent = nullptr);
    ~YandexStandin() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;

    void script(const QString &path, const QList<YandexAnswer> &answers);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    QList<YandexRequest> requests() const { return m_requests; }
    QList<YandexRequest> requests(const QString &path) const;

Q_SIGNALS:
    void requestReceived(const YandexRequest &request);

private:
    void accept();
    void onReadyRead(QTcpSocket *socket);
    YandexAnswer answerFor(const YandexRequest &request);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, QList<YandexAnswer>> m_scripts;
    QList<YandexRequest> m_requests;
    Handler m_handler;
};

// Outside text through the kit, the delegates and a page's list: drawn as it is
// written, and never a fetch of what its markup names.
#include "zt4App/QuickTestSetup.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQuickTest/quicktest.h>

// An HTTP listener on 127.0.0.1 that notes the path of every request and
// answers each with a one-pixel picture.
class FetchWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int port READ port CONSTANT FINAL)
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged FINAL)

public:
    explicit FetchWatch(QObject *parent = nullptr)
        : QObject(parent)
    {
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::white);
        QBuffer buffer(&m_picture);
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    int port() const { return m_server.serverPort(); }
    QStringList paths() const { return m_paths; }

Q_SIGNALS:
    void pathsChanged();

private:
    void read(QTcpSocket *socket)
    {
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /path HTTP/1.1"
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        m_paths << QString::fromLatin1(words.value(1));
        Q_EMIT pathsChanged();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(m_picture.size()) + "\r\n\r\n" + m_picture);
        socket->disconnectFromHost();
    }

    QByteArray m_picture;
    QTcpServer m_server;
    QStringList m_paths;
};

class PlainTextSetup : public QuickTestSetup
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::qmlEngineAvailable(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fetchWatch"), new FetchWatch(engine));
        // The little of the core the dialogs read: the currency of the point.
        auto *env = new QQmlPropertyMap(engine);
        env->insert(QStringLiteral("currency"), QStringLiteral("₽"));
        auto *core = new QQmlPropertyMap(engine);
        core->insert(QStringLiteral("qmlEnv"), QVariant::fromValue<QObject *>(env));
        engine->rootContext()->setContextProperty(QStringLiteral("appCore"), core);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_plaintext, PlainTextSetup)

#include "tst_plaintext.moc"
#include "zt4App/moc_QuickTestSetup.cpp"

#include "services/acquiring/sber/IDriverSber.h"

#include "core/Logger.h"

#include <QMetaObject>

namespace Sber {

IDriver::IDriver(QObject *parent) : QObject(parent)
{
    connect(this, &IDriver::connected, this, &IDriver::onConnected);
    connect(this, &IDriver::disconnected, this, &IDriver::onDisconnected);
    connect(this, &IDriver::readyRead, this, &IDriver::onReadyRead);
}

IDriver::~IDriver() = default;

void IDriver::pushMessage(const QByteArray &frame, const QString &operation)
{
    if (frame.isEmpty()) {
        Q_EMIT failed();
        return;
    }
    // The request is stored on the link's own thread, where its socket lives.
    QMetaObject::invokeMethod(
        this,
        [this, frame, operation] {
            m_requestFrame = frame;
            m_currentOperation = operation;
            connectToHost();
        },
        Qt::QueuedConnection);
}

QJsonObject IDriver::lastResult() const
{
    QMutexLocker lock(&m_answerLock);
    return m_answerJson;
}

void IDriver::setAnswer(const QJsonObject &answer)
{
    QMutexLocker lock(&m_answerLock);
    m_answerJson = answer;
}

bool IDriver::testHost()
{
    const bool ok = connectToTerminal() && isConnected();
    disconnectFromTerminal();
    return ok;
}

void IDriver::connectToHost()
{
    // Every request goes over a fresh connection.
    if (isConnected())
        disconnectFromTerminal();
    if (!connectToTerminal()) {
        ZT_LOG(QStringLiteral("Sber terminal does not answer the connection"), "connectToHost", Logger::Warning);
        Q_EMIT failed();
    }
}

void IDriver::onConnected()
{
    ZT_LOG(QStringLiteral("Connected for sber acquiring"), "onConnected", Logger::Debug);
    start();
}

void IDriver::start()
{
    if (isConnected() && !m_requestFrame.isEmpty())
        write(m_requestFrame, -1);
    else
        Q_EMIT failed();
}

void IDriver::onDisconnected()
{
    ZT_LOG(QStringLiteral("Disconnected for sber acquiring"), "onDisconnected", Logger::Debug);
    clear();
}

void IDriver::onReadyRead()
{
    const QByteArray chunk = readAll();
    if (!chunk.isEmpty() && parseMessage(chunk, m_currentOperation))
        Q_EMIT finished();
}

} // namespace Sber

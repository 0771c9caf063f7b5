#include "KassatkaStandin.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <cmath>

namespace {

const QString kPrefix = QStringLiteral("/fr/api/v2/");

QJsonObject registerError(int code, const QString &message)
{
    return {{QStringLiteral("Response"), QJsonObject{{QStringLiteral("Error"), code}, {QStringLiteral("ErrorMessages"), message}}}};
}

QJsonObject success(const QJsonObject &response = {})
{
    QJsonObject inner = response;
    inner.insert(QStringLiteral("Error"), 0);
    return {{QStringLiteral("Response"), inner}};
}

QJsonObject shortDate(const QDate &date)
{
    return {{QStringLiteral("Day"), date.day()}, {QStringLiteral("Month"), date.month()}, {QStringLiteral("Year"), date.year() - 2000}};
}

QJsonObject clockTime(const QTime &time)
{
    return {{QStringLiteral("Hour"), time.hour()}, {QStringLiteral("Minute"), time.minute()}, {QStringLiteral("Second"), time.second()}};
}

// Commands run with the operator's password; the rest need the administrator's.
bool operatorCommand(const QString &command)
{
    return command == QStringLiteral("OpenTurn") || command == QStringLiteral("CloseTurn")
        || command == QStringLiteral("Complex") || command == QStringLiteral("NoOperation");
}

} // namespace

KassatkaStandin::KassatkaStandin(QObject *parent)
    : QObject(parent)
{
}

KassatkaStandin::~KassatkaStandin()
{
    if (m_server)
        m_server->close();
}

bool KassatkaStandin::listen(quint16 port)
{
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &KassatkaStandin::accept);
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool KassatkaStandin::listenTls(const QSslCertificate &certificate, const QSslKey &key,
                                const QSslCertificate &clientAuthority, quint16 port)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(certificate);
    ssl.setPrivateKey(key);
    ssl.setCaCertificates({clientAuthority});
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    server->setSslConfiguration(ssl);
    m_server = std::move(server);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &KassatkaStandin::accept);
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 KassatkaStandin::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString KassatkaStandin::baseUrl() const
{
    const bool tls = qobject_cast<QSslServer *>(m_server.get()) != nullptr;
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

QList<KassatkaRequest> KassatkaStandin::requests(const QString &command) const
{
    QList<KassatkaRequest> picked;
    for (const KassatkaRequest &request : m_requests) {
        if (request.command == command)
            picked << request;
    }
    return picked;
}

void KassatkaStandin::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void KassatkaStandin::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        KassatkaRequest request;
        const QByteArray target = lines.value(0).trimmed().split(' ').value(1);
        const QString path = QString::fromUtf8(target);
        request.command = path.startsWith(kPrefix) ? path.mid(kPrefix.size()) : path;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = QJsonDocument::fromJson(buffer.mid(headEnd + 4, length)).object();
        buffer.remove(0, headEnd + 4 + length);
        if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
            const QStringList names = tls->peerCertificate().subjectInfo(QSslCertificate::CommonName);
            request.clientName = names.value(0);
        }

        m_requests << request;
        Q_EMIT requestReceived(request);
        int status = 200;
        const QByteArray body = answer(request, &status);
        if (status == 0)
            continue;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
        reply += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        reply += body;
        const auto scripted = m_scripts.constFind(request.command);
        if (scripted != m_scripts.constEnd() && scripted->kind == Script::Delay) {
            QPointer<QTcpSocket> target(socket);
            QTimer::singleShot(scripted->code, this, [target, reply] {
                if (target)
                    target->write(reply);
            });
        } else {
            socket->write(reply);
        }
    }
}

QByteArray KassatkaStandin::answer(const KassatkaRequest &request, int *status)
{
    *status = 200;
    const auto scripted = m_scripts.constFind(request.command);
    if (scripted != m_scripts.constEnd()) {
        switch (scripted->kind) {
        case Script::RegisterError:
            return QJsonDocument(registerError(scripted->code, scripted->message)).toJson(QJsonDocument::Compact);
        case Script::HttpStatus:
            *status = scripted->code;
            return QJsonDocument(registerError(scripted->code, scripted->message)).toJson(QJsonDocument::Compact);
        case Script::Silence:
            *status = 0;
            return {};
        case Script::Garbage:
            return QByteArrayLiteral("<html>not json</html>");
        case Script::Body:
            return QJsonDocument(scripted->body).toJson(QJsonDocument::Compact);
        case Script::Raw:
            return scripted->message.toUtf8();
        case Script::Delay:
            break;
        }
    }
    return QJsonDocument(run(request.command, request.body)).toJson(QJsonDocument::Compact);
}

QJsonObject KassatkaStandin::run(const QString &command, const QJsonObject &body)
{
    if (command == QStringLiteral("Batch")) {
        QJsonArray answers;
        for (const QJsonValue &step : body.value(QStringLiteral("Requests")).toArray()) {
            const QJsonObject request = step.toObject();
            if (!request.contains(QStringLiteral("Path")))
                continue;
            const QString path = request.value(QStringLiteral("Path")).toString();
            answers.append(run(path.startsWith(kPrefix) ? path.mid(kPrefix.size()) : path,
                               request.value(QStringLiteral("Request")).toObject()));
        }
        return success({{QStringLiteral("Responses"), answers}});
    }

    const int password = body.value(QStringLiteral("Password")).toInt(-1);
    const bool needsPassword = command != QStringLiteral("LongDeviceStatus")
        && command != QStringLiteral("GetFDOExchangeStatus") && command != QStringLiteral("GetTableData");
    if (needsPassword && password != (operatorCommand(command) ? operatorPassword : adminPassword))
        return registerError(79, QStringLiteral("Неверный пароль для данной команды"));

    const QDateTime now = QDateTime::currentDateTime().addSecs(clockOffset);
    if (command == QStringLiteral("NoOperation") || command == QStringLiteral("StateReport")
        || command == QStringLiteral("CashDrawer") || command == QStringLiteral("ClearMarkingCodes")
        || command == QStringLiteral("PrepareDate") || command == QStringLiteral("PrepareTime")) {
        return success();
    }
    if (command == QStringLiteral("ConfirmDate")) {
        const QJsonObject date = body.value(QStringLiteral("Date")).toObject();
        const QJsonObject time = body.value(QStringLiteral("Time")).toObject();
        const QDateTime set(QDate(date.value(QStringLiteral("Year")).toInt(), date.value(QStringLiteral("Month")).toInt(),
                                  date.value(QStringLiteral("Day")).toInt()),
                            QTime(time.value(QStringLiteral("Hour")).toInt(), time.value(QStringLiteral("Minute")).toInt(),
                                  time.value(QStringLiteral("Second")).toInt()));
        if (!set.isValid())
            return registerError(125, QStringLiteral("Неверно сформированная дата"));
        clockOffset = QDateTime::currentDateTime().secsTo(set);
        return success();
    }
    if (command == QStringLiteral("OpenTurn")) {
        if (shiftOpen)
            return registerError(60, QStringLiteral("Смена открыта"));
        shiftOpen = true;
        ++turnNumber;
        keepDocument(2, 0, now);
        return success({{QStringLiteral("TurnNumber"), turnNumber}});
    }
    if (command == QStringLiteral("CloseTurn")) {
        if (!shiftOpen)
            return registerError(61, QStringLiteral("Смена не открыта"));
        shiftOpen = false;
        keepDocument(5, 0, now);
        return success({{QStringLiteral("TurnNumber"), turnNumber}});
    }
    if (command == QStringLiteral("Complex"))
        return complex(body);
    if (command == QStringLiteral("PrepareMarkingCodes")) {
        QJsonArray results;
        for (const QJsonValue &code : body.value(QStringLiteral("MarkingCodes")).toArray())
            results.append(QJsonObject{{QStringLiteral("MarkingCode"), code.toObject().value(QStringLiteral("MarkingCode"))},
                                       {QStringLiteral("Result"), 0}});
        return success({{QStringLiteral("MarkingCodes"), results}});
    }
    if (command == QStringLiteral("FNFindDocument")) {
        const auto found = documents.constFind(body.value(QStringLiteral("DocumentNumber")).toInt());
        if (found == documents.constEnd())
            return registerError(8, QStringLiteral("Документ не найден в ФН"));
        return success({{QStringLiteral("Document"), *found}});
    }
    if (command == QStringLiteral("LongDeviceStatus")) {
        QJsonArray fnSerial;
        for (const QChar c : fnNumber)
            fnSerial.append(int(c.unicode()));
        QJsonObject answer = success({{QStringLiteral("Status"),
                                       QJsonObject{{QStringLiteral("Mode"), shiftOpen ? 2 : 4},
                                                   {QStringLiteral("CurrentDate"), shortDate(now.date())},
                                                   {QStringLiteral("CurrentTime"), clockTime(now.time())},
                                                   {QStringLiteral("Version"), QJsonArray{QStringLiteral("3."), QStringLiteral("5.12")}},
                                                   {QStringLiteral("FNStatus"), fnStatus},
                                                   {QStringLiteral("DocumentNumber"), fiscalDocNumber},
                                                   {QStringLiteral("DocumentSum"), double(lastDocSum)}}}});
        answer.insert(QStringLiteral("FNSerialNumber"), fnSerial);
        return answer;
    }
    if (command == QStringLiteral("GetFDOExchangeStatus")) {
        QJsonObject answer = success({{QStringLiteral("Status"),
                                       QJsonObject{{QStringLiteral("DocumentNumber"), sendQueueLen ? fiscalDocNumber : 0},
                                                   {QStringLiteral("SendQueueLen"), sendQueueLen}}}});
        answer.insert(QStringLiteral("Status"), QJsonObject{{QStringLiteral("SendQueueLen"), sendQueueLen}});
        return answer;
    }
    if (command == QStringLiteral("GetTableData")) {
        const QJsonArray values{
            QJsonObject{{QStringLiteral("Field"), 1}, {QStringLiteral("Value"), organizationInn}},
            QJsonObject{{QStringLiteral("Field"), 2}, {QStringLiteral("Value"), serialNumber}},
            QJsonObject{{QStringLiteral("Field"), 3}, {QStringLiteral("Value"), registrationNumber}},
            QJsonObject{{QStringLiteral("Field"), 4}, {QStringLiteral("Value"), taxationMask}},
            QJsonObject{{QStringLiteral("Field"), 6}, {QStringLiteral("Value"), organizationName}},
            QJsonObject{{QStringLiteral("Field"), 7}, {QStringLiteral("Value"), organizationAddress}},
            QJsonObject{{QStringLiteral("Field"), 13}, {QStringLiteral("Value"), ofdName}},
            QJsonObject{{QStringLiteral("Field"), 16}, {QStringLiteral("Value"), fnNumber}},
        };
        return success({{QStringLiteral("Values"), values}});
    }
    return registerError(94, QStringLiteral("Неверная команда"));
}

QJsonObject KassatkaStandin::complex(const QJsonObject &body)
{
    if (!shiftOpen)
        return registerError(61, QStringLiteral("Смена не открыта"));
    const QJsonArray lines = body.value(QStringLiteral("Lines")).toArray();
    if (lines.isEmpty())
        return registerError(208, QStringLiteral("Документ не содержит товарных позиций"));
    double total = 0;
    for (const QJsonValue &line : lines) {
        const QJsonObject item = line.toObject();
        total += std::round(item.value(QStringLiteral("Qty")).toDouble() / 1000.0 * item.value(QStringLiteral("Price")).toDouble());
    }
    double paid = body.value(QStringLiteral("Cash")).toDouble();
    for (const QJsonValue &amount : body.value(QStringLiteral("NonCash")).toArray())
        paid += amount.toDouble();
    if (paid + 0.5 < total)
        return registerError(69, QStringLiteral("Сумма всех оплат меньше итога чека"));

    const QDateTime now = QDateTime::currentDateTime().addSecs(clockOffset);
    keepDocument(3, qint64(total), now);
    QJsonObject answer = success();
    answer.insert(QStringLiteral("Date"), QJsonObject{{QStringLiteral("Date"), shortDate(now.date())},
                                                      {QStringLiteral("Time"), clockTime(now.time())}});
    answer.insert(QStringLiteral("FiscalDocNumber"), fiscalDocNumber);
    answer.insert(QStringLiteral("FiscalSign"), QString::number(1000000000LL + QRandomGenerator::global()->bounded(999999999)));
    answer.insert(QStringLiteral("GrandTotal"), total);
    answer.insert(QStringLiteral("TurnNumber"), turnNumber);
    return answer;
}

void KassatkaStandin::keepDocument(int type, qint64 sum, const QDateTime &at)
{
    ++fiscalDocNumber;
    lastDocSum = sum;
    documents.insert(fiscalDocNumber,
                     QJsonObject{{QStringLiteral("DocumentNumber"), fiscalDocNumber},
                                 {QStringLiteral("DocumentType"), type},
                                 {QStringLiteral("Date"), QJsonObject{{QStringLiteral("Date"), shortDate(at.date())},
                                                                      {QStringLiteral("Time"), clockTime(at.time())}}},
                                 {QStringLiteral("DocumentSum"), double(sum)}});
}

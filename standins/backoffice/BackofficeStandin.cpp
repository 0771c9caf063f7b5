#include "BackofficeStandin.h"

#include "DemoPoint.h"
#include "PaidReceiptGuard.h"
#include "TerminalKeyBinding.h"
#include "TerminalRows.h"
#include "services/api/TerminalFingerprint.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <limits>
#include <utility>

namespace {

const QString kLines = QStringLiteral("receipt_item");

// The value of a header parameter (boundary, name, filename), unquoted.
QByteArray parameter(const QByteArray &header, const QByteArray &name)
{
    const QList<QByteArray> fields = header.split(';');
    for (const QByteArray &field : fields) {
        const QByteArray trimmed = field.trimmed();
        const qsizetype eq = trimmed.indexOf('=');
        if (eq < 0 || trimmed.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray value = trimmed.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).replace("\\\"", "\"").replace("\\\\", "\\");
        return value;
    }
    return QByteArray();
}

QMap<QByteArray, QByteArray> parseHeaders(const QList<QByteArray> &lines)
{
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return headers;
}

HttpCoreAnswer refusal(int status, const QString &message, int code = 0)
{
    QJsonObject body{{"message", message}};
    if (code != 0)
        body.insert("code", code);
    return HttpCoreAnswer::json(status, body);
}

// The request body as JSON, unpacked first when the terminal sent it gzipped.
QJsonDocument jsonBody(const HttpCoreRequest &request, bool *ok)
{
    QByteArray bytes = request.body;
    if (request.header("Content-Encoding").toLower() == "gzip")
        bytes = StandinHttpServer::gunzip(bytes);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    *ok = error.error == QJsonParseError::NoError;
    return document;
}

QString randomHex()
{
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

} // namespace

BackofficeStandin::BackofficeStandin(QObject *parent)
    : QObject(parent)
{
    m_server.setFallback([this](const HttpCoreRequest &request) { return dispatch(request); });
    connect(&m_server, &StandinHttpServer::requestReceived, this,
            [this](const HttpCoreRequest &request) { Q_EMIT requestReceived(withParts(request)); });
}

BackofficeStandin::~BackofficeStandin() = default;

bool BackofficeStandin::listen(quint16 port)
{
    return m_server.listen(port);
}

bool BackofficeStandin::listenTls(const QSslCertificate &certificate, const QSslKey &key)
{
    return m_server.listenTls(certificate, key);
}

quint16 BackofficeStandin::port() const
{
    return m_server.port();
}

QString BackofficeStandin::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void BackofficeStandin::seedDemoPoint(int kassatkaPort, int brokerPort, const QString &paymentSchema, int relayPort,
                                      int displayPort)
{
    DemoPoint::seed(m_store, now(), kassatkaPort, brokerPort, paymentSchema, relayPort, displayPort);
    setTerminalRecord(DemoPoint::secondTerminalUuid, DemoPoint::terminalRecord(DemoPoint::secondTerminalUuid));
    m_recordsEachTerminal = true;
}

void BackofficeStandin::registerTerminal(const QString &fingerprint, const QString &terminalUuid)
{
    if (fingerprint.isEmpty() || terminalUuid.isEmpty() || m_droppedFingerprints.contains(fingerprint)
        || m_registered.value(fingerprint).terminal == terminalUuid)
        return;
    m_registered.insert(fingerprint, Registration{terminalUuid, ++m_serial});
}

void BackofficeStandin::readRegistrationFile()
{
    if (m_registrationFile.isEmpty())
        return;
    QFile file(m_registrationFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(u' ', Qt::SkipEmptyParts);
        if (fields.size() == 2)
            registerTerminal(fields[0], fields[1]);
    }
}

BackofficeStandin::Registration BackofficeStandin::registeredTerminal(const QString &fingerprint)
{
    if (fingerprint.isEmpty())
        return {};
    if (!m_registered.contains(fingerprint))
        readRegistrationFile();
    return m_registered.value(fingerprint);
}

void BackofficeStandin::revokeTokensOf(const QString &terminalUuid)
{
    for (auto it = m_grantOfToken.begin(); it != m_grantOfToken.end();) {
        if (it->terminal != terminalUuid) {
            ++it;
            continue;
        }
        m_accessExpiry.remove(it.key());
        m_refreshTokens.remove(it.key());
        it = m_grantOfToken.erase(it);
    }
}

bool BackofficeStandin::retireKey(const QString &terminalUuid)
{
    if (terminalUuid.isEmpty())
        return false;
    // Every line written before the retirement counts as registered before it.
    readRegistrationFile();
    bool known = false;
    const QString key = TerminalKeyBinding::rowKey(terminalUuid);
    const std::optional<QJsonObject> bound = m_store.row(QStringLiteral("config"), key);
    if (bound && !bound->value("value").toString().isEmpty()) {
        // What peers heard under it before now may still be passed on; nothing sealed or heard later.
        m_relayed.retired(terminalUuid, bound->value("value").toString(), now());
        // Handed on empty, so the point's terminals stop taking the old key at once.
        m_store.put(QStringLiteral("config"), {{"key", key.mid(4)}, {"value", QString()}}, now());
        known = true;
    }
    for (auto it = m_registered.begin(); it != m_registered.end();) {
        if (it->terminal != terminalUuid) {
            ++it;
            continue;
        }
        m_droppedFingerprints.insert(it.key());
        it = m_registered.erase(it);
        known = true;
    }
    for (const Registration &grant : std::as_const(m_grantOfToken))
        known = known || grant.terminal == terminalUuid;
    revokeTokensOf(terminalUuid);
    const auto login = m_mqttLoginOf.constFind(terminalUuid);
    if (login != m_mqttLoginOf.cend()) {
        QByteArray raw(24, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
        m_mqttLogins[*login].password =
            QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        known = true;
        if (m_mqttLoginsChanged)
            m_mqttLoginsChanged();
    }
    if (known)
        m_retiredAt.insert(terminalUuid, ++m_serial);
    return known;
}

HttpCoreAnswer BackofficeStandin::retireKeyCall(const HttpCoreRequest &request)
{
    if (m_ownerToken.isEmpty() || request.header("Authorization") != "Bearer " + m_ownerToken.toUtf8())
        return refusal(401, QStringLiteral("Unauthenticated."));
    bool ok = false;
    const QString terminal = jsonBody(request, &ok).object().value("terminal").toString();
    if (!retireKey(terminal))
        return refusal(404, QStringLiteral("The back office knows no such terminal."));
    return HttpCoreAnswer::json(200, {{"status", "retired"}});
}

void BackofficeStandin::setTerminalRecord(const QString &terminalUuid, const QJsonObject &record)
{
    m_terminalRecords.insert(terminalUuid, record);
}

void BackofficeStandin::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 BackofficeStandin::now() const
{
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

void BackofficeStandin::revokeTokens()
{
    m_accessExpiry.clear();
    m_refreshTokens.clear();
    m_grantOfToken.clear();
}

void BackofficeStandin::script(const QString &path, Scripted scripted)
{
    if (scripted.remaining == 0)
        return;
    m_scripts[path].append(std::move(scripted));
}

void BackofficeStandin::failNext(const QString &path, int status, int times, const QJsonObject &body)
{
    script(path, Scripted{Outcome::Status, status,
                          body.isEmpty() ? QJsonObject{{"message", QStringLiteral("scripted failure %1").arg(status)}}
                                         : body,
                          times});
}

void BackofficeStandin::silenceNext(const QString &path, int times)
{
    script(path, Scripted{Outcome::Silence, 0, QJsonObject(), times});
}

void BackofficeStandin::holdNext(const QString &path, int times)
{
    script(path, Scripted{Outcome::Hold, 0, QJsonObject(), times});
}

void BackofficeStandin::applyThenDropNext(const QString &path, int times)
{
    script(path, Scripted{Outcome::ApplyThenDrop, 0, QJsonObject(), times});
}

void BackofficeStandin::answer(int status, const QJsonObject &body, bool gzip)
{
    m_fixed = Fixed{Mode::Answer, status, body, gzip};
}

void BackofficeStandin::answerNever()
{
    m_fixed.mode = Mode::Never;
}

void BackofficeStandin::holdAnswers()
{
    if (m_fixed.mode != Mode::Hold)
        m_beforeHold = m_fixed.mode;
    m_fixed.mode = Mode::Hold;
}

void BackofficeStandin::releaseHeld()
{
    // Held under holdAnswers(): answered as configured before it.
    if (m_fixed.mode == Mode::Hold)
        m_fixed.mode = m_beforeHold;
    m_releasing = true;
    m_server.releaseHeld();
    m_releasing = false;
}

void BackofficeStandin::answerPath(const QString &path, int status, const QJsonObject &body, bool gzip)
{
    m_pathAnswers.insert(path, Fixed{Mode::Answer, status, body, gzip});
}

void BackofficeStandin::answerPathNever(const QString &path)
{
    m_pathAnswers.insert(path, Fixed{Mode::Never, 0, QJsonObject(), false});
}

void BackofficeStandin::answerToken(const QString &accessToken, int expiresIn, const QJsonObject &more)
{
    QJsonObject body = more;
    body.insert(QStringLiteral("access_token"), accessToken);
    body.insert(QStringLiteral("refresh_token"), accessToken + QStringLiteral("-refresh"));
    body.insert(QStringLiteral("expires_in"), expiresIn);
    answerPath(tokenPath, 200, body);
}

void BackofficeStandin::answerRegistration()
{
    answerPath(registrationPath, 200, QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}});
}

void BackofficeStandin::answerCode(const QString &path, int code, int status)
{
    answerPath(path, status,
               QJsonObject{{QStringLiteral("code"), code},
                           {QStringLiteral("message"), QStringLiteral("refused with code %1").arg(code)}});
}

void BackofficeStandin::clearAnswers()
{
    m_fixed = Fixed{Mode::Routes, 200, QJsonObject(), false};
    m_pathAnswers.clear();
    m_scripts.clear();
}

QList<StandinRequest> BackofficeStandin::requests() const
{
    QList<StandinRequest> all;
    for (const HttpCoreRequest &request : m_server.requests())
        all << withParts(request);
    return all;
}

QList<StandinRequest> BackofficeStandin::requestsTo(const QString &path) const
{
    QList<StandinRequest> matching;
    for (const HttpCoreRequest &request : m_server.requests()) {
        if (request.path == path)
            matching << withParts(request);
    }
    return matching;
}

HttpCoreAnswer BackofficeStandin::fixedAnswer(const Fixed &fixed)
{
    if (fixed.mode == Mode::Never)
        return HttpCoreAnswer::never();
    if (fixed.mode == Mode::Hold)
        return HttpCoreAnswer::hold();
    return HttpCoreAnswer::json(fixed.status, fixed.body)
        .withEncoding(fixed.gzip ? HttpCoreAnswer::Encoding::Gzip : HttpCoreAnswer::Encoding::Plain);
}

HttpCoreAnswer BackofficeStandin::dispatch(const HttpCoreRequest &request)
{
    if (!m_releasing) {
        auto queue = m_scripts.find(request.path);
        if (queue != m_scripts.end() && !queue->isEmpty()) {
            Scripted &next = queue->first();
            const Scripted taken = next;
            if (next.remaining > 0 && --next.remaining == 0)
                queue->removeFirst();
            switch (taken.outcome) {
            case Outcome::Status: return HttpCoreAnswer::json(taken.status, taken.body);
            case Outcome::Silence: return HttpCoreAnswer::never();
            case Outcome::Hold: return HttpCoreAnswer::hold();
            case Outcome::ApplyThenDrop:
                route(request);
                return HttpCoreAnswer::applyThenDrop();
            }
        }
    }
    const auto own = m_pathAnswers.constFind(request.path);
    if (own != m_pathAnswers.cend())
        return fixedAnswer(*own);
    if (m_fixed.mode != Mode::Routes)
        return fixedAnswer(m_fixed);
    return route(request);
}

HttpCoreAnswer BackofficeStandin::route(const HttpCoreRequest &request)
{
    const QString &path = request.path;
    if (path == retireKeyPath && request.method == "POST")
        return retireKeyCall(request);
    const bool known = path == registrationPath || path == tokenPath || path == syncDbPath || path == logsPath
                       || path == syncOffPath || path == pingPath
                       || (path.startsWith(uploadsPath) && path.size() > uploadsPath.size());
    if (!known)
        return refusal(404, QStringLiteral("Not found."));
    if (request.method != "POST")
        return refusal(405, QStringLiteral("Method not allowed."));
    if (path == registrationPath)
        return registration(request);
    if (path == tokenPath)
        return token(request);
    if (path == pingPath)
        return HttpCoreAnswer::json(200, QJsonObject());
    if (!authorised(request))
        return refusal(401, QStringLiteral("Unauthenticated."));
    if (path == syncDbPath)
        return syncDb(request);
    if (path == logsPath)
        return logs(request);
    if (path == syncOffPath) {
        ++m_syncOffs;
        return HttpCoreAnswer::json(200, {{"status", "ok"}});
    }
    return upload(request);
}

bool BackofficeStandin::authorised(const HttpCoreRequest &request) const
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer "))
        return false;
    const auto expiry = m_accessExpiry.constFind(QString::fromUtf8(header.mid(7).trimmed()));
    return expiry != m_accessExpiry.cend() && now() < *expiry;
}

QString BackofficeStandin::terminalOf(const HttpCoreRequest &request) const
{
    const QByteArray header = request.header("Authorization");
    return header.startsWith("Bearer ") ? m_grantOfToken.value(QString::fromUtf8(header.mid(7).trimmed())).terminal
                                        : QString();
}

QJsonObject BackofficeStandin::issueTokens(const Registration &registration)
{
    ++m_issued;
    const QString access = QStringLiteral("demo-access-%1-%2").arg(m_issued).arg(randomHex());
    const QString refresh = QStringLiteral("demo-refresh-%1-%2").arg(m_issued).arg(randomHex());
    m_accessExpiry.insert(access, now() + m_expiresIn);
    m_refreshTokens.insert(refresh);
    m_grantOfToken.insert(access, registration);
    m_grantOfToken.insert(refresh, registration);
    m_lastAccess = access;
    return {{"access_token", access},
            {"refresh_token", refresh},
            {"expires_in", m_expiresIn},
            {"token_type", "Bearer"},
            {"is_outdated", false}};
}

HttpCoreAnswer BackofficeStandin::registration(const HttpCoreRequest &request)
{
    bool ok = false;
    const QJsonObject body = jsonBody(request, &ok).object();
    const QString uuid = body.value("uuid").toString();
    if (uuid.isEmpty())
        return refusal(400, QStringLiteral("uuid is required"), 1001);
    // The device is known by its secret; a request without one waits under its uuid alone, which
    // the owner can never register.
    const QString fingerprint = body.value(TerminalFingerprint::requestMember).toString();
    // A registered terminal's login goes on to the token.
    if (registeredTerminal(fingerprint).terminal == uuid)
        return refusal(400, QStringLiteral("The terminal is registered already."), 1003);
    // The owner activates it: until then its request waits.
    const QString pending = uuid + u' ' + fingerprint;
    if (m_pendingRegistrations.contains(pending))
        return refusal(400, QStringLiteral("The registration request was sent already."), 1002);
    m_pendingRegistrations.insert(pending);
    return HttpCoreAnswer::json(200, {{"status", "pending"}});
}

HttpCoreAnswer BackofficeStandin::token(const HttpCoreRequest &request)
{
    bool ok = false;
    const QJsonObject body = jsonBody(request, &ok).object();
    const QString grant = body.value("grant_type").toString();
    if (grant == QLatin1String("uuid")) {
        const QString uuid = body.value("uuid").toString();
        if (uuid.isEmpty())
            return refusal(400, QStringLiteral("uuid is required"), 1001);
        const Registration registration = registeredTerminal(body.value(TerminalFingerprint::requestMember).toString());
        // A support instance, registered as a device of its own, names the terminal it acts as.
        const bool support = !request.header("X-Support-Mode").isEmpty();
        if (registration.terminal.isEmpty() || (!support && registration.terminal != uuid))
            return refusal(401, QStringLiteral("The terminal is not registered at the back office."));
        return HttpCoreAnswer::json(200, issueTokens(registration));
    }
    if (grant == QLatin1String("refresh_token")) {
        const QString refresh = body.value("refresh_token").toString();
        if (!m_refreshTokens.remove(refresh))
            return refusal(401, QStringLiteral("The refresh token is invalid."));
        return HttpCoreAnswer::json(200, issueTokens(m_grantOfToken.take(refresh)));
    }
    return refusal(400, QStringLiteral("Unsupported grant type."));
}

HttpCoreAnswer BackofficeStandin::syncDb(const HttpCoreRequest &request)
{
    bool ok = false;
    const QJsonDocument document = jsonBody(request, &ok);
    if (!ok || !document.isObject())
        return refusal(400, QStringLiteral("The body is no JSON object."));
    QJsonObject body = document.object();
    // Checked whole before anything is written: a bad body changes nothing.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!it.value().isArray())
            return refusal(400, QStringLiteral("Table \"%1\" is no array of rows.").arg(it.key()));
    }

    QStringList tables;
    qint64 after = std::numeric_limits<qint64>::min();
    const QList<std::pair<QString, QString>> items = QUrlQuery(request.query).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        if (key == QLatin1String("return_only[]"))
            tables << value;
        else if (key == QLatin1String("updated_after"))
            after = value.toLongLong();
    }

    const QString terminal = terminalOf(request);
    const QByteArray authorization = request.header("Authorization");
    const quint64 grantedTo = m_grantOfToken.value(QString::fromUtf8(authorization.mid(7).trimmed())).serial;
    // A support instance acts as the terminal it supports: it is never the point's main one.
    const bool support = !request.header("X-Support-Mode").isEmpty();
    if (!support && !terminal.isEmpty() && m_mainTerminal.isEmpty() && isMaster(terminal)) {
        m_mainTerminal = terminal;
        // Every terminal hears the point's row anew, naming its main terminal.
        m_store.touch(QStringLiteral("config"), QStringLiteral("key:point"), now());
    }
    // A back office knows each terminal as a user of its own: a terminal registered after the main
    // one is never handed the main one's record (its registers, its user id, its master's word).
    if (m_recordsEachTerminal && !support && !terminal.isEmpty() && !m_mainTerminal.isEmpty()
        && terminal != m_mainTerminal && !m_terminalRecords.contains(terminal)) {
        int userId = DemoPoint::terminalRecord(QString()).value("user_id").toInt();
        for (const QJsonObject &record : std::as_const(m_terminalRecords))
            userId = std::max(userId, record.value("user_id").toInt());
        ++userId;
        setTerminalRecord(terminal, {{"user_id", userId},
                                     {"name", QStringLiteral("Касса %1").arg(m_terminalRecords.size() + 2)},
                                     {"is_master", false}});
    }
    if (!terminal.isEmpty() && !m_mqttLoginOf.contains(terminal) && m_mqttLoginOf.size() < m_mqttLogins.size())
        m_mqttLoginOf.insert(terminal, m_mqttLoginOf.size());
    // The key a terminal carries is bound to the token's terminal; it is no row of the point's tables.
    const QString boundRow = TerminalKeyBinding::rowKey(terminal);
    const std::optional<QJsonObject> bound = m_store.row(QStringLiteral("config"), boundRow);
    bool keyRefused = false;
    // After a retirement only a device registered since may bind the terminal's next key.
    const auto retired = m_retiredAt.constFind(terminal);
    const bool mayBind = retired == m_retiredAt.cend() || grantedTo > *retired;
    const QJsonArray keys = TerminalKeyBinding::take(&body, terminal, bound ? bound->value("value").toString() : QString(),
                                                     &keyRefused, mayBind);
    if (keyRefused) {
        // The sender hears the key bound to it, and so learns that its own was refused.
        m_refusals << StandinRefusal{QStringLiteral("config"), boundRow,
                                     mayBind ? QStringLiteral("another key is bound to the terminal until its owner retires it")
                                             : QStringLiteral("the key came from a device registered before the "
                                                              "terminal's retirement")};
        m_store.touch(QStringLiteral("config"), boundRow, now());
    }
    // The prepared answer carries the stored terminal record and broker login: a terminal with
    // its own asks afresh.
    if (m_firstAnswer && !keyRefused && !m_terminalRecords.contains(terminal) && m_mqttLogins.isEmpty() && !m_mqttShared) {
        bool carriesRows = false;
        for (auto it = body.begin(); it != body.end(); ++it)
            carriesRows = carriesRows || !it.value().toArray().isEmpty();
        const FirstAnswer &ready = *m_firstAnswer;
        if (!carriesRows && tables == ready.tables && after < ready.earliest
            && m_store.generation() == ready.generation) {
            HttpCoreAnswer answer = HttpCoreAnswer::text(200, ready.json);
            answer.headers = {qMakePair(QByteArray("Content-Type"), QByteArray("application/json"))};
            answer.packedBody = ready.packed;
            m_firstAnswer.reset();
            m_store.apply(QStringLiteral("config"), keys, now());
            return answer;
        }
    }

    const qint64 time = now();
    m_store.apply(QStringLiteral("config"), keys, time);
    // The peers' messages first, each as its sender's exchange: the carrier's own changes came after it heard them.
    for (const RelayedMessageCheck::Message &relayed : takeRelayed(&body))
        write(relayed.content, time, relayed.terminal);
    write(body, time, terminal);
    // A point with a delivery source gets its site's order as soon as a shift opens.
    DemoPoint::deliverToOpenShift(m_store, body.value(QStringLiteral("shift")).toArray(), time);
    return HttpCoreAnswer::json(200, syncAnswer(tables, after, time, terminal));
}

QList<RelayedMessageCheck::Message> BackofficeStandin::takeRelayed(QJsonObject *body)
{
    QList<RelayedMessageCheck::Refusal> refused;
    const QList<RelayedMessageCheck::Message> taken = m_relayed.take(
        body,
        [this](const QString &terminal) {
            const std::optional<QJsonObject> bound = m_store.row(QStringLiteral("config"), TerminalKeyBinding::rowKey(terminal));
            return bound ? bound->value("value").toString() : QString();
        },
        &refused);
    for (const RelayedMessageCheck::Refusal &refusal : std::as_const(refused))
        m_refusals << StandinRefusal{RelayedMessageCheck::member, refusal.key, refusal.reason};
    return taken;
}

void BackofficeStandin::write(const QJsonObject &body, qint64 time, const QString &terminal)
{
    const PaidReceiptGuard guard(m_store, body, terminal);
    for (auto it = body.begin(); it != body.end(); ++it) {
        const QString &table = it.key();
        for (const QJsonValue &value : it.value().toArray()) {
            const QJsonObject row = value.toObject();
            const QString key = BackofficeStore::keyOf(row);
            const std::optional<QJsonObject> before = m_store.row(table, key);
            // The point's own rows are the back office's: the sender hears them back as they are.
            if (const QString foreign = m_terminalRows.refusal(table, key, row, before, terminal, terminalUserOf(terminal));
                !foreign.isEmpty()) {
                m_refusals << StandinRefusal{table, key, foreign};
                Q_EMIT rowRefused(m_refusals.last());
                if (table != QLatin1String("config"))
                    m_store.touch(table, key, time);
                continue;
            }
            m_terminalRows.written(table, key, before.has_value(), terminal);
            QString why;
            const PaidReceiptGuard::Verdict verdict = guard.judge(table, row, &why);
            switch (verdict) {
            case PaidReceiptGuard::Verdict::Write: m_store.apply(table, QJsonArray{row}, time); break;
            case PaidReceiptGuard::Verdict::WriteWhateverAge:
                m_store.apply(table, QJsonArray{row}, time, true);
                break;
            case PaidReceiptGuard::Verdict::Refuse:
            case PaidReceiptGuard::Verdict::Earlier: {
                // The paid version goes back to the sender, which then leaves its late change.
                if (verdict == PaidReceiptGuard::Verdict::Refuse)
                    m_refusals << StandinRefusal{table, key, why};
                m_store.touch(table, key, time);
                const QString receipt = guard.receiptKeyOf(table, row);
                m_store.touch(QStringLiteral("receipt"), receipt, time);
                // Its lines too: a terminal whose answers no longer carry them hears them with it.
                for (const QString &line : guard.linesOf(receipt))
                    m_store.touch(kLines, line, time);
                break;
            }
            }
        }
    }
}

QString BackofficeStandin::mqttLoginOf(const QString &terminalUuid) const
{
    const auto index = m_mqttLoginOf.constFind(terminalUuid);
    return index == m_mqttLoginOf.cend() ? QString() : m_mqttLogins.at(*index).login;
}

QString BackofficeStandin::mqttConfigFor(const QString &stored, const QString &terminalUuid) const
{
    const auto index = m_mqttLoginOf.constFind(terminalUuid);
    const std::optional<MqttLogin> login =
        index != m_mqttLoginOf.cend() ? std::optional<MqttLogin>(m_mqttLogins.at(*index)) : m_mqttShared;
    if (!login)
        return stored;
    QJsonObject config = QJsonDocument::fromJson(stored.toUtf8()).object();
    config.insert("login", login->login);
    config.insert("password", login->password);
    return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
}

QString BackofficeStandin::pointNamingMain(const QString &point) const
{
    const QJsonObject record = DemoPoint::pointRecordNaming(QJsonDocument::fromJson(point.toUtf8()).object(), m_mainTerminal);
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

int BackofficeStandin::terminalUserOf(const QString &terminalUuid) const
{
    const auto own = m_terminalRecords.constFind(terminalUuid);
    if (own != m_terminalRecords.cend())
        return own->value("user_id").toInt();
    const std::optional<QJsonObject> stored = m_store.row(QStringLiteral("config"), QStringLiteral("key:terminal"));
    return stored ? QJsonDocument::fromJson(stored->value("value").toString().toUtf8()).object().value("user_id").toInt() : 0;
}

bool BackofficeStandin::isMaster(const QString &terminalUuid) const
{
    const auto own = m_terminalRecords.constFind(terminalUuid);
    if (own != m_terminalRecords.cend())
        return own->value("is_master").toBool(true);
    const std::optional<QJsonObject> stored = m_store.row(QStringLiteral("config"), QStringLiteral("key:terminal"));
    return !stored
        || QJsonDocument::fromJson(stored->value("value").toString().toUtf8()).object().value("is_master").toBool(true);
}

QJsonObject BackofficeStandin::syncAnswer(const QStringList &tables, qint64 after, qint64 time,
                                          const QString &terminalUuid) const
{
    const auto own = m_terminalRecords.constFind(terminalUuid);
    QJsonObject changed;
    for (const QString &table : tables) {
        QJsonArray rows = m_store.changedAfter(table, after);
        if (table == QLatin1String("config")) {
            for (QJsonValueRef value : rows) {
                QJsonObject row = value.toObject();
                const QString key = row.value("key").toString();
                if (key == QLatin1String("terminal") && own != m_terminalRecords.cend())
                    row.insert("value", QString::fromUtf8(QJsonDocument(*own).toJson(QJsonDocument::Compact)));
                else if (key == QLatin1String("point") && !m_mainTerminal.isEmpty())
                    row.insert("value", pointNamingMain(row.value("value").toString()));
                else if (key == QLatin1String("mqtt-config"))
                    row.insert("value", mqttConfigFor(row.value("value").toString(), terminalUuid));
                else
                    continue;
                value = row;
            }
        }
        if (!rows.isEmpty())
            changed.insert(table, rows);
    }
    return {{"timestamp", time}, {"tables", changed}};
}

void BackofficeStandin::prepareFirstAnswer(const QStringList &tables)
{
    FirstAnswer ready;
    ready.tables = tables;
    ready.earliest = m_store.earliestChange(tables);
    ready.generation = m_store.generation();
    ready.json = QJsonDocument(syncAnswer(tables, std::numeric_limits<qint64>::min(), now()))
                     .toJson(QJsonDocument::Compact);
    ready.packed = gzip(ready.json);
    m_firstAnswer = std::move(ready);
}

HttpCoreAnswer BackofficeStandin::logs(const HttpCoreRequest &request)
{
    bool ok = false;
    const QJsonDocument document = jsonBody(request, &ok);
    if (!ok || !document.isArray())
        return refusal(400, QStringLiteral("The body is no JSON array."));
    for (const QJsonValue &row : document.array())
        m_logRows.append(row);
    return HttpCoreAnswer::json(200, {{"status", "ok"}});
}

HttpCoreAnswer BackofficeStandin::upload(const HttpCoreRequest &request)
{
    const StandinRequest parsed = withParts(request);
    if (parsed.parts.isEmpty())
        return refusal(400, QStringLiteral("No file."));
    const StandinPart &file = parsed.parts.first();
    m_uploads << StandinUpload{request.path.mid(uploadsPath.size()), file.fileName, file.body};
    return HttpCoreAnswer::json(200, {{"status", "ok"}});
}

StandinRequest BackofficeStandin::withParts(const HttpCoreRequest &request)
{
    StandinRequest parsed;
    static_cast<HttpCoreRequest &>(parsed) = request;
    const QByteArray contentType = request.header("Content-Type");
    if (contentType.toLower().startsWith("multipart/"))
        parsed.parts = parseMultipart(request.body, parameter(contentType, "boundary"));
    return parsed;
}

QByteArray BackofficeStandin::gzip(const QByteArray &data)
{
    return StandinHttpServer::gzip(data);
}

QList<StandinPart> BackofficeStandin::parseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<StandinPart> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // the line end after the delimiter
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(position, next - position);
        const qsizetype headerEnd = chunk.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            StandinPart part;
            part.headers = parseHeaders(chunk.left(headerEnd).split('\n'));
            part.body = chunk.mid(headerEnd + 4);
            const QByteArray disposition = part.headers.value("content-disposition");
            part.name = QString::fromUtf8(parameter(disposition, "name"));
            part.fileName = QString::fromUtf8(parameter(disposition, "filename"));
            parts << part;
        }
        position = next + 2;
    }
    return parts;
}

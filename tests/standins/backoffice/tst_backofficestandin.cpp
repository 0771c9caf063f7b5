#include "BackofficeStandin.h"
#include "DemoPoint.h"
#include "RelayedMessageCheck.h"
#include "services/api/TerminalFingerprint.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/TerminalKey.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

struct Reply
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentEncoding;
    // Unpacked when it came gzipped.
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// The back office's clock, moved by the test.
struct TestClock
{
    qint64 seconds = 1'000'000;
};

} // namespace

class TestBackofficeStandin : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackofficeStandin> server;
    std::shared_ptr<TestClock> clock;
    std::unique_ptr<QNetworkAccessManager> manager;

    Reply post(const QString &path, const QByteArray &body, const QString &bearer = QString(),
               const QUrlQuery &query = QUrlQuery(), bool askGzip = false, int timeoutMs = 30000)
    {
        QUrl url(QStringLiteral("http://%1%2").arg(server->hostAndPort(), path));
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // Set by hand, the network layer hands the bytes over as they came.
        request.setRawHeader("Accept-Encoding", askGzip ? QByteArray("gzip") : QByteArray("identity"));
        if (!bearer.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = manager->post(request, body);
        Reply got;
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, timeoutMs + 2000)) {
            got.error = QNetworkReply::TimeoutError;
            reply->abort();
        }
        got.error = reply->error();
        got.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        got.contentEncoding = reply->rawHeader("Content-Encoding");
        if (reply->isOpen())
            got.body = reply->readAll();
        if (got.contentEncoding == "gzip")
            got.body = StandinHttpServer::gunzip(got.body);
        delete reply;
        return got;
    }

    // The device secret of the terminal, registered at the back office by its owner.
    QString enrolled(const QString &terminal)
    {
        const QString fingerprint = QStringLiteral("secret-of-") + terminal;
        server->registerTerminal(fingerprint, terminal);
        return fingerprint;
    }

    // The uuid grant as the terminal asks it: the terminal's uuid (by default the one enrolled()
    // registered the secret as), and the device's secret in its own member when there is one.
    Reply askToken(const QString &fingerprint, QString uuid = QString())
    {
        if (uuid.isEmpty())
            uuid = fingerprint.startsWith(QLatin1String("secret-of-")) ? fingerprint.mid(10) : fingerprint;
        QJsonObject body{{"grant_type", "uuid"}, {"uuid", uuid}};
        if (!fingerprint.isEmpty())
            body.insert(TerminalFingerprint::requestMember, fingerprint);
        return post(BackofficeStandin::tokenPath, compact(body));
    }

    // A token of the registered terminal.
    QString tokenOf(const QString &terminal) { return askToken(enrolled(terminal)).json().value("access_token").toString(); }

    QString takeToken() { return tokenOf(QStringLiteral("term-1")); }

    static QUrlQuery window(const QStringList &tables, qint64 after)
    {
        QUrlQuery query;
        for (const QString &table : tables)
            query.addQueryItem(QStringLiteral("return_only[]"), table);
        query.addQueryItem(QStringLiteral("updated_after"), QString::number(after));
        return query;
    }

    static QByteArray compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

private Q_SLOTS:
    void init()
    {
        clock = std::make_shared<TestClock>();
        server = std::make_unique<BackofficeStandin>();
        server->setClock([c = clock] { return c->seconds; });
        QVERIFY(server->listen());
        manager = std::make_unique<QNetworkAccessManager>();
    }

    void cleanup()
    {
        manager.reset();
        server.reset();
    }

    // The exchange: rows applied in array order by key ("uuid", else "id"), a
    // partial row merged over the stored one; the answer holds each asked
    // table's rows changed after the asked time by the back office's clock.
    void exchangeAppliesAndAnswers_data()
    {
        QTest::addColumn<QJsonArray>("stored");     // {"table", "at", "row"}
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("returnOnly");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QJsonObject>("answered");  // "tables" of the answer
        QTest::addColumn<QJsonObject>("storedAfter"); // whole tables afterwards

        const qint64 now = 1'000'000;
        auto at = [](const char *table, qint64 time, const QJsonObject &row) {
            return QJsonObject{{"table", table}, {"at", time}, {"row", row}};
        };
        const QJsonObject a1{{"uuid", "a"}, {"status", "created"}, {"total", 100}};
        const QJsonObject b1{{"uuid", "b"}, {"status", "created"}, {"total", 50}};

        QTest::newRow("new rows kept and answered in array order")
            << QJsonArray() << QJsonObject{{"shift", QJsonArray{b1, a1}}} << QStringList{"shift"} << now - 10
            << QJsonObject{{"shift", QJsonArray{b1, a1}}} << QJsonObject{{"shift", QJsonArray{b1, a1}}};
        QTest::newRow("one key twice: the later row wins")
            << QJsonArray()
            << QJsonObject{{"shift", QJsonArray{a1, QJsonObject{{"uuid", "a"}, {"status", "closed"}}}}}
            << QStringList{"shift"} << now - 10
            << QJsonObject{{"shift", QJsonArray{QJsonObject{{"uuid", "a"}, {"status", "closed"}, {"total", 100}}}}}
            << QJsonObject{{"shift", QJsonArray{QJsonObject{{"uuid", "a"}, {"status", "closed"}, {"total", 100}}}}};
        QTest::newRow("partial row merged over the stored one")
            << QJsonArray{at("shift", 10, a1), at("shift", 10, b1)}
            << QJsonObject{{"shift", QJsonArray{QJsonObject{{"uuid", "b"}, {"status", "closed"}, {"comment", "x"}}}}}
            << QStringList{"shift"} << qint64(100)
            << QJsonObject{{"shift", QJsonArray{QJsonObject{{"uuid", "b"}, {"status", "closed"}, {"total", 50}, {"comment", "x"}}}}}
            << QJsonObject{{"shift", QJsonArray{a1, QJsonObject{{"uuid", "b"}, {"status", "closed"}, {"total", 50}, {"comment", "x"}}}}};
        // Two terminals' versions of a receipt crossing: the newer by its own time stays,
        // whichever arrived last, and goes back to the terminal that sent the older one.
        const QJsonObject ten{{"uuid", "r"}, {"discount_base_percent", 10}, {"updated_at", 500}};
        QTest::newRow("an older row arriving later leaves the newer")
            << QJsonArray{at("receipt", 10, ten)}
            << QJsonObject{{"receipt", QJsonArray{QJsonObject{{"uuid", "r"}, {"discount_base_percent", 5}, {"updated_at", 400}}}}}
            << QStringList{"receipt"} << qint64(100) << QJsonObject{{"receipt", QJsonArray{ten}}}
            << QJsonObject{{"receipt", QJsonArray{ten}}};
        // An older whole row after a newer partial one changes nothing: a terminal sends its first
        // change of a row it heard from another whole, so what only the older says is no loss.
        QTest::newRow("an older whole row after a newer one changes nothing")
            << QJsonArray{at("receipt", 10, ten)}
            << QJsonObject{{"receipt", QJsonArray{QJsonObject{{"uuid", "r"}, {"shift_uuid", "s"}, {"order_uuid", "o"},
                                                              {"discount_base_percent", 0}, {"updated_at", 400}}}}}
            << QStringList{"receipt"} << qint64(100) << QJsonObject{{"receipt", QJsonArray{ten}}}
            << QJsonObject{{"receipt", QJsonArray{ten}}};
        const QJsonObject later{{"uuid", "r"}, {"discount_base_percent", 5}, {"updated_at", 600}};
        QTest::newRow("a newer row replaces")
            << QJsonArray{at("receipt", 10, ten)} << QJsonObject{{"receipt", QJsonArray{later}}}
            << QStringList{"receipt"} << qint64(100) << QJsonObject{{"receipt", QJsonArray{later}}}
            << QJsonObject{{"receipt", QJsonArray{later}}};
        const QJsonObject kegNow{{"uuid", "k"}, {"used_quantity", 15}, {"updated_at", 600}};
        QTest::newRow("one body, the older version last")
            << QJsonArray()
            << QJsonObject{{"keg", QJsonArray{kegNow, QJsonObject{{"uuid", "k"}, {"used_quantity", 7.5}, {"updated_at", 500}}}}}
            << QStringList{"keg"} << now - 10 << QJsonObject{{"keg", QJsonArray{kegNow}}}
            << QJsonObject{{"keg", QJsonArray{kegNow}}};
        QTest::newRow("id is the key without uuid")
            << QJsonArray{at("tap", 10, {{"id", 5}, {"name", "Кран 1"}, {"keg_uuid", "k1"}})}
            << QJsonObject{{"tap", QJsonArray{QJsonObject{{"id", 5}, {"keg_uuid", "k2"}}}}} << QStringList{"tap"}
            << qint64(100) << QJsonObject{{"tap", QJsonArray{QJsonObject{{"id", 5}, {"name", "Кран 1"}, {"keg_uuid", "k2"}}}}}
            << QJsonObject{{"tap", QJsonArray{QJsonObject{{"id", 5}, {"name", "Кран 1"}, {"keg_uuid", "k2"}}}}};
        QTest::newRow("uuid decides before id")
            << QJsonArray{at("client", 10, {{"uuid", "u1"}, {"id", 1}, {"name", "A"}})}
            << QJsonObject{{"client", QJsonArray{QJsonObject{{"uuid", "u2"}, {"id", 1}, {"name", "B"}}}}}
            << QStringList{"client"} << qint64(100)
            << QJsonObject{{"client", QJsonArray{QJsonObject{{"uuid", "u2"}, {"id", 1}, {"name", "B"}}}}}
            << QJsonObject{{"client", QJsonArray{QJsonObject{{"uuid", "u1"}, {"id", 1}, {"name", "A"}},
                                                 QJsonObject{{"uuid", "u2"}, {"id", 1}, {"name", "B"}}}}};
        QTest::newRow("a row without a key is skipped")
            << QJsonArray() << QJsonObject{{"shift", QJsonArray{QJsonObject{{"status", "created"}}}}}
            << QStringList{"shift"} << qint64(0) << QJsonObject() << QJsonObject{{"shift", QJsonArray()}};
        QTest::newRow("changed after the asked time, by the back office's clock")
            << QJsonArray{at("menu", 100, {{"id", 1}, {"updated_at", 999999}}), at("menu", 200, {{"id", 2}, {"updated_at", 1}}),
                          at("menu", 150, {{"id", 3}})}
            << QJsonObject() << QStringList{"menu"} << qint64(150)
            << QJsonObject{{"menu", QJsonArray{QJsonObject{{"id", 2}, {"updated_at", 1}}}}}
            << QJsonObject{{"menu", QJsonArray{QJsonObject{{"id", 1}, {"updated_at", 999999}},
                                               QJsonObject{{"id", 2}, {"updated_at", 1}}, QJsonObject{{"id", 3}}}}};
        QTest::newRow("only the asked tables, in any number")
            << QJsonArray{at("menu", 10, {{"id", 1}}), at("hall", 10, {{"id", 7}}), at("table", 10, {{"id", 3}})}
            << QJsonObject() << QStringList{"hall", "table", "keg"} << qint64(-10000)
            << QJsonObject{{"hall", QJsonArray{QJsonObject{{"id", 7}}}}, {"table", QJsonArray{QJsonObject{{"id", 3}}}}}
            << QJsonObject{{"menu", QJsonArray{QJsonObject{{"id", 1}}}}};
        QTest::newRow("nothing asked, nothing answered, the body still kept")
            << QJsonArray{at("menu", 10, {{"id", 1}})} << QJsonObject{{"shift", QJsonArray{a1}}} << QStringList()
            << qint64(0) << QJsonObject() << QJsonObject{{"shift", QJsonArray{a1}}};
        // A terminal's order arrives with the columns it changed; the back
        // office keeps and answers it whole, unpaid and open.
        const QJsonObject created{{"uuid", "o"}, {"shift_uuid", "s"}, {"number", 1005}, {"comment", "c"}};
        const QJsonObject whole{{"uuid", "o"},        {"shift_uuid", "s"},        {"number", 1005},
                                {"comment", "c"},     {"status", "created"},      {"is_closed", 0},
                                {"is_shipped", 0},    {"is_printed_predcheck", 0}, {"is_delivery", 0},
                                {"is_paid", 0},       {"source", "local"},        {"source_type", "self"}};
        QTest::newRow("a new document row is whole")
            << QJsonArray() << QJsonObject{{"order", QJsonArray{created}}} << QStringList{"order"} << now - 10
            << QJsonObject{{"order", QJsonArray{whole}}} << QJsonObject{{"order", QJsonArray{whole}}};
        QJsonObject paid = whole;
        paid.insert("is_paid", 1);
        QTest::newRow("a stored document row keeps what a partial one lacks")
            << QJsonArray{at("order", 10, whole)}
            << QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", "o"}, {"is_paid", 1}}}}} << QStringList{"order"}
            << qint64(100) << QJsonObject{{"order", QJsonArray{paid}}} << QJsonObject{{"order", QJsonArray{paid}}};
    }
    void exchangeAppliesAndAnswers()
    {
        QFETCH(QJsonArray, stored);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, returnOnly);
        QFETCH(qint64, after);
        QFETCH(QJsonObject, answered);
        QFETCH(QJsonObject, storedAfter);

        for (const QJsonValue &entry : std::as_const(stored)) {
            const QJsonObject e = entry.toObject();
            server->store().put(e.value("table").toString(), e.value("row").toObject(),
                                e.value("at").toInteger());
        }
        const Reply reply = post(BackofficeStandin::syncDbPath, compact(body), takeToken(), window(returnOnly, after));
        QCOMPARE(reply.error, QNetworkReply::NoError);
        QCOMPARE(reply.json().value("timestamp").toInteger(), clock->seconds);
        QCOMPARE(reply.json().value("tables").toObject(), answered);
        for (auto it = storedAfter.begin(); it != storedAfter.end(); ++it)
            QCOMPARE(server->store().rows(it.key()), it.value().toArray());
    }

    // A terminal's key is bound to the terminal of the token that carried it, whatever name its
    // row gives, and handed on to every terminal of the point; a row naming another terminal's key,
    // or a request under no token the back office gave, binds nothing.
    void aKeyIsBoundToTheTerminalOfItsToken()
    {
        const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
        const QString other = QString::fromLatin1(QByteArray(32, 'o').toBase64());
        const QString first = tokenOf(QStringLiteral("term-1"));
        const QJsonObject body{{"config", QJsonArray{QJsonObject{{"key", "terminal_key"}, {"value", key}},
                                                     QJsonObject{{"key", "terminal_key:term-2"}, {"value", other}}}}};
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact(body), first, window({"config"}, 0)).status, 200);
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact(QJsonObject{{"config", QJsonArray{QJsonObject{
                                                                           {"key", "terminal_key"}, {"value", other}}}}}),
                      QStringLiteral("made-up"), window({"config"}, 0))
                     .status,
                 401);
        ++clock->seconds;
        const QString second = tokenOf(QStringLiteral("term-2"));
        const Reply answer = post(BackofficeStandin::syncDbPath, "{}", second, window({"config"}, 0));
        QCOMPARE(answer.json().value("tables").toObject().value("config").toArray(),
                 (QJsonArray{QJsonObject{{"key", "terminal_key:term-1"}, {"value", key}}}));
        QCOMPARE(server->store().rows("config"), (QJsonArray{QJsonObject{{"key", "terminal_key:term-1"}, {"value", key}}}));
    }

    // Nobody becomes a terminal of the point by asking: a token goes to a fingerprint the owner
    // registered, as the terminal it was registered as, carried in its own member beside that
    // terminal's "uuid"; a terminal's uuid, which every message it sends carries, a made-up
    // fingerprint, or a registered one under another terminal's uuid gets none. A fingerprint
    // added to the registration file while the back office runs is known at its next request.
    void onlyARegisteredFingerprintGetsAToken_data()
    {
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("terminal"); // empty: no token
        QTest::newRow("the terminal's uuid alone") << "" << "term-1" << "";
        QTest::newRow("the uuid as the secret") << "term-1" << "term-1" << "";
        QTest::newRow("a made-up fingerprint") << "guessed" << "term-1" << "";
        QTest::newRow("another terminal's fingerprint") << "secret-of-term-2" << "term-1" << "";
        QTest::newRow("the registered fingerprint") << "secret-of-term-1" << "term-1" << "term-1";
        QTest::newRow("a fingerprint of the file") << "secret-of-term-2" << "term-2" << "term-2";
    }

    void onlyARegisteredFingerprintGetsAToken()
    {
        QFETCH(QString, fingerprint);
        QFETCH(QString, uuid);
        QFETCH(QString, terminal);
        enrolled(QStringLiteral("term-1"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("terminals"));
        server->setRegistrationFile(file);
        // Written after the back office started.
        QFile lines(file);
        QVERIFY(lines.open(QIODevice::WriteOnly));
        lines.write("\nsecret-of-term-2 term-2\n");
        lines.close();

        const Reply token = askToken(fingerprint, uuid);
        QCOMPARE(token.status, terminal.isEmpty() ? 401 : 200);
        const QString access = token.json().value("access_token").toString();
        QCOMPARE(access.isEmpty(), terminal.isEmpty());
        QCOMPARE(post(BackofficeStandin::syncOffPath, "", access).status, terminal.isEmpty() ? 401 : 200);
        if (!terminal.isEmpty()) {
            // The key it carries is bound to the terminal it was registered as.
            const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
            QCOMPARE(post(BackofficeStandin::syncDbPath,
                          compact({{"config", QJsonArray{QJsonObject{{"key", "terminal_key"}, {"value", key}}}}}), access,
                          window({"config"}, 0))
                         .status,
                     200);
            QVERIFY(server->store().row("config", "key:terminal_key:" + terminal));
        }
        QCOMPARE(server->store().rowCount("config"), terminal.isEmpty() ? 0 : 1);
    }

    // A terminal not registered yet asks to be: its request waits for the owner (asked again, it is
    // sent already); registered, it is told it is known and goes on to its token.
    void registrationWaitsForTheOwner()
    {
        const auto ask = [this](const QString &fingerprint) {
            return post(BackofficeStandin::registrationPath,
                        compact({{"uuid", "term-1"}, {TerminalFingerprint::requestMember, fingerprint}}));
        };
        const Reply first = ask(QStringLiteral("secret-of-term-1"));
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json().value("status").toString(), QStringLiteral("pending"));
        QCOMPARE(ask(QStringLiteral("secret-of-term-1")).json().value("code").toInt(), 1002);
        QCOMPARE(askToken(QStringLiteral("secret-of-term-1")).status, 401);
        QCOMPARE(ask(enrolled(QStringLiteral("term-1"))).json().value("code").toInt(), 1003);
        QCOMPARE(askToken(QStringLiteral("secret-of-term-1")).status, 200);
    }

    // The first key bound to a terminal is pinned: a second one, from whoever holds its token, is
    // refused and the sender hears the key bound to it; the owner's retirement (under the owner's
    // bearer only) sends its row out empty.
    void aSecondKeyIsRefusedUntilTheOwnerRetiresTheFirst()
    {
        server->setOwnerToken(QStringLiteral("owner-secret"));
        const QString token = tokenOf(QStringLiteral("term-1"));
        const auto carry = [&](const QString &key, const QString &bearer) {
            ++clock->seconds;
            return post(BackofficeStandin::syncDbPath,
                        compact({{"config", QJsonArray{QJsonObject{{"key", "terminal_key"}, {"value", key}}}}}), bearer,
                        window({"config"}, clock->seconds - 1))
                .json().value("tables").toObject().value("config").toArray();
        };
        const auto row = [](const QString &value) {
            return QJsonArray{QJsonObject{{"key", "terminal_key:term-1"}, {"value", value}}};
        };
        const QString first = QString::fromLatin1(QByteArray(32, 'a').toBase64());
        const QString second = QString::fromLatin1(QByteArray(32, 'b').toBase64());
        QCOMPARE(carry(first, token), row(first));
        QVERIFY(server->refusals().isEmpty());
        QCOMPARE(carry(second, token), row(first));
        QCOMPARE(server->refusals().size(), 1);
        QCOMPARE(server->refusals().first().key, QStringLiteral("key:terminal_key:term-1"));
        QCOMPARE(server->store().rows("config"), row(first));

        const QByteArray retire = compact({{"terminal", "term-1"}});
        QCOMPARE(post(BackofficeStandin::retireKeyPath, retire).status, 401);
        QCOMPARE(post(BackofficeStandin::retireKeyPath, retire, token).status, 401);
        QCOMPARE(post(BackofficeStandin::retireKeyPath, compact({{"terminal", "term-9"}}), "owner-secret").status, 404);
        ++clock->seconds;
        QCOMPARE(post(BackofficeStandin::retireKeyPath, retire, "owner-secret").status, 200);
        const QString other = tokenOf(QStringLiteral("term-2"));
        const QJsonArray retired = post(BackofficeStandin::syncDbPath, "{}", other, window({"config"}, clock->seconds - 1))
                                       .json().value("tables").toObject().value("config").toArray();
        QCOMPARE(retired, row(QString()));
    }

    // The owner's remedy for a stolen tablet: its retirement takes everything the terminal was
    // given. The thief's access token, refresh token and fingerprint are refused (the fingerprint
    // for good, the registration file cannot bring it back), so its next key binds nothing, and
    // the terminal's broker login gets a new password the broker is told of. The replacement
    // device, registered with a new fingerprint, gets the terminal's token, its next key bound and
    // the login with the new password.
    void aRetirementTakesEverythingTheTerminalWasGiven()
    {
        server->seedDemoPoint();
        server->setOwnerToken(QStringLiteral("owner-secret"));
        server->setMqttLogins({{QStringLiteral("terminal-1"), QStringLiteral("first-secret")},
                               {QStringLiteral("terminal-2"), QStringLiteral("second-secret")}});
        int told = 0;
        server->setMqttLoginsChanged([&told] { ++told; });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("terminals"));
        server->setRegistrationFile(file);
        QFile lines(file);
        QVERIFY(lines.open(QIODevice::WriteOnly | QIODevice::Append));
        lines.write("secret-of-term-1 term-1\n");
        lines.flush();

        const auto exchange = [&](const QString &bearer, const QString &key, int *status) {
            ++clock->seconds;
            QJsonObject body;
            if (!key.isEmpty())
                body.insert("config", QJsonArray{QJsonObject{{"key", "terminal_key"}, {"value", key}}});
            const Reply reply = post(BackofficeStandin::syncDbPath, compact(body), bearer, window({"config"}, -1));
            *status = reply.status;
            QHash<QString, QString> config;
            for (const QJsonValue &row : reply.json().value("tables").toObject().value("config").toArray())
                config.insert(row["key"].toString(), row["value"].toString());
            return config;
        };
        const auto loginIn = [](const QHash<QString, QString> &config) {
            const QJsonObject mqtt = QJsonDocument::fromJson(config.value("mqtt-config").toUtf8()).object();
            return mqtt.value("login").toString() + u':' + mqtt.value("password").toString();
        };
        const QString stolenKey = QString::fromLatin1(QByteArray(32, 's').toBase64());
        const QString thiefsKey = QString::fromLatin1(QByteArray(32, 't').toBase64());
        const QString newKey = QString::fromLatin1(QByteArray(32, 'n').toBase64());
        const QJsonObject stolen = askToken(QStringLiteral("secret-of-term-1")).json();
        const QString access = stolen.value("access_token").toString();
        const QString refresh = stolen.value("refresh_token").toString();
        int status = 0;
        QCOMPARE(loginIn(exchange(access, stolenKey, &status)), QStringLiteral("terminal-1:first-secret"));
        QCOMPARE(status, 200);

        QCOMPARE(post(BackofficeStandin::retireKeyPath, compact({{"terminal", "term-1"}}), "owner-secret").status, 200);
        QCOMPARE(told, 1);
        QCOMPARE(server->mqttLogins().size(), 2);
        const QString newPassword = server->mqttLogins().first().password;
        QVERIFY(newPassword != QLatin1String("first-secret") && newPassword.size() >= 16);
        QCOMPARE(server->mqttLogins().at(1).password, QStringLiteral("second-secret"));

        // The thief, with all it held.
        exchange(access, thiefsKey, &status);
        QCOMPARE(status, 401);
        QCOMPARE(post(BackofficeStandin::tokenPath, compact({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}))
                     .status,
                 401);
        QCOMPARE(askToken(QStringLiteral("secret-of-term-1")).status, 401);
        server->registerTerminal(QStringLiteral("secret-of-term-1"), QStringLiteral("term-1"));
        QCOMPARE(askToken(QStringLiteral("secret-of-term-1")).status, 401);
        QCOMPARE(server->store().row("config", "key:terminal_key:term-1")->value("value").toString(), QString());

        // The replacement, enrolled by the owner after the retirement.
        lines.write("secret-of-new-tablet term-1\n");
        lines.close();
        const QString renewed = askToken(QStringLiteral("secret-of-new-tablet"), QStringLiteral("term-1"))
                                    .json().value("access_token").toString();
        QVERIFY(!renewed.isEmpty());
        const QHash<QString, QString> config = exchange(renewed, newKey, &status);
        QCOMPARE(status, 200);
        QCOMPARE(config.value("terminal_key:term-1"), newKey);
        QCOMPARE(loginIn(config), QStringLiteral("terminal-1:") + newPassword);
        QCOMPARE(askToken(QStringLiteral("secret-of-term-1")).status, 401);
    }

    // A change message a peer heard and passes on in its exchange is its sender's word alone: its
    // rows are stored as the sender's own exchange stores them once its seal proves it by the key
    // bound to that sender, and taken once, however many peers carry it. A message a peer altered,
    // one sealed by a key never bound to its sender, and one under a key the owner retired that was
    // sealed or heard after the retirement, are refused and reported, and nothing of them is stored.
    void aPassedOnMessageIsItsSendersWord_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("taken");
        QTest::newRow("whole") << "whole" << true;
        QTest::newRow("carried by two peers") << "twice" << true;
        QTest::newRow("a row altered") << "altered" << false;
        QTest::newRow("sealed by another key") << "other key" << false;
        QTest::newRow("heard before the key was retired") << "retired after" << true;
        QTest::newRow("heard after the key was retired") << "heard after retired" << false;
        QTest::newRow("sealed after the key was retired") << "sealed after retired" << false;
    }
    void aPassedOnMessageIsItsSendersWord()
    {
        QFETCH(QString, what);
        QFETCH(bool, taken);
        server->setOwnerToken(QStringLiteral("owner-secret"));
        const qint64 soldAtMs = clock->seconds * 1000;
        qint64 sealMs = soldAtMs;
        QTemporaryDir senderFolder;
        QTemporaryDir otherFolder;
        MessageProof sender;
        sender.setClock([&sealMs] { return sealMs; });
        sender.open(what == QLatin1String("other key") ? otherFolder.path() : senderFolder.path(), "tr-term-1");
        // The sender's own key is bound to it before it went.
        const QString key = QString::fromLatin1(TerminalKey::ofFolder(senderFolder.path())->publicKey().toBase64());
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact({{"config", QJsonArray{QJsonObject{{"key", "terminal_key"}, {"value", key}}}}}),
                      tokenOf("term-1"), window({}, 0))
                     .status,
                 200);
        const QJsonObject payment{{"uuid", "pay-1"}, {"receipt_uuid", "rc-1"}, {"payment_type_id", 1}, {"amount", 141000},
                                  {"terminal_uuid", "term-1"}, {"created_at", 100}, {"updated_at", 100}};
        const QJsonObject receipt{{"uuid", "rc-1"}, {"order_uuid", "or-1"}, {"is_paid", 1}, {"total_amount", 141000},
                                  {"updated_at", 100}};
        const QJsonObject fiscal{{"uuid", "fi-1"}, {"receipt_uuid", "rc-1"}, {"kkt_total", 141000}, {"terminal_uuid", "term-1"},
                                 {"updated_at", 100}};
        if (what.startsWith(QLatin1String("sealed after")))
            sealMs = soldAtMs + 2000;
        QByteArray message = sender.seal({{"from", "tr-term-1"},
                                          {"content", QJsonObject{{"receipt", QJsonArray{receipt}},
                                                                  {"receipt_payment", QJsonArray{payment}},
                                                                  {"receipt_fiscal", QJsonArray{fiscal}}}}},
                                         true);
        if (what == QLatin1String("altered")) {
            // The carrier lowers the payment and keeps the seal.
            QJsonObject object = QJsonDocument::fromJson(message).object();
            QJsonObject content = object.value("content").toObject();
            QJsonObject lowered = payment;
            lowered.insert("amount", 1000);
            content.insert("receipt_payment", QJsonArray{lowered});
            object.insert("content", content);
            message = compact(object);
        }
        qint64 heardAtMs = soldAtMs;
        if (what.contains(QLatin1String("retired"))) {
            ++clock->seconds;
            QCOMPARE(post(BackofficeStandin::retireKeyPath, compact({{"terminal", "term-1"}}), "owner-secret").status, 200);
            if (what.startsWith(QLatin1String("heard after")))
                heardAtMs = clock->seconds * 1000 + 1000;
        }
        ++clock->seconds;
        const QJsonObject passedOn{
            {RelayedMessageCheck::member,
             QJsonArray{QJsonObject{{"message", QString::fromUtf8(message)}, {"heard_at", heardAtMs}}}}};
        for (const QString &peer : what == QLatin1String("twice") ? QStringList{"term-2", "term-3"} : QStringList{"term-2"})
            QCOMPARE(post(BackofficeStandin::syncDbPath, compact(passedOn), tokenOf(peer), window({}, 0)).status, 200);

        if (taken) {
            QVERIFY(server->refusals().isEmpty());
            QCOMPARE(server->store().row("receipt_payment", "uuid:pay-1")->value("amount").toInteger(), 141000);
            QCOMPARE(server->store().row("receipt_fiscal", "uuid:fi-1")->value("kkt_total").toInteger(), 141000);
            QCOMPARE(server->store().row("receipt", "uuid:rc-1")->value("is_paid").toInteger(), 1);
        } else {
            QCOMPARE(server->refusals().size(), 1);
            QCOMPARE(server->refusals().first().table, RelayedMessageCheck::member);
            QVERIFY2(server->refusals().first().key.startsWith(QLatin1String("tr-term-1 ")), qPrintable(server->refusals().first().key));
            for (const char *table : {"receipt", "receipt_payment", "receipt_fiscal"})
                QVERIFY2(server->store().rows(QString::fromLatin1(table)).isEmpty(), table);
        }
    }

    // A receipt the back office holds as paid or fiscalised is final: a later
    // row that would unpay it, change its figures, remove it or one of its
    // rows, or add a line to it is kept out, and the stored receipt goes back
    // to the sender; the payer's own rows, and changes of an open receipt,
    // are written.
    void aPaidReceiptIsFinal_data()
    {
        QTest::addColumn<QJsonArray>("alsoStored"); // rows of "receipt_item" besides the fixture's
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QJsonArray>("expected"); // {"table", "key", "row"}; no "row": none stored
        QTest::addColumn<bool>("refused");

        const QJsonObject receipt{{"uuid", "r"}, {"order_uuid", "o"}, {"is_paid", 1}, {"is_fiscal", 1},
                                  {"total_amount", 20000}, {"discount_base_percent", 0}, {"discount_amount", 0},
                                  {"updated_at", 500}};
        const QJsonObject line{{"uuid", "l"}, {"receipt_uuid", "r"}, {"menu_id", 1}, {"menu_price", 20000},
                               {"price", 20000}, {"quantity", 1}, {"total", 20000}, {"discount_receipt", 0},
                               {"updated_at", 500}};
        const QJsonObject topping{{"uuid", "c"}, {"receipt_item_uuid", "l"}, {"price", 0}, {"quantity", 1},
                                  {"total", 0}, {"updated_at", 500}};
        const QJsonObject payment{{"uuid", "p"}, {"receipt_uuid", "r"}, {"payment_type_id", 1}, {"amount", 20000},
                                  {"updated_at", 500}};
        const QJsonObject order{{"uuid", "o"}, {"shift_uuid", "s"}, {"number", 41}, {"is_paid", 1}, {"is_closed", 1},
                                {"updated_at", 500}};
        const QJsonObject open{{"uuid", "r2"}, {"order_uuid", "o2"}, {"is_paid", 0}, {"total_amount", 10000},
                               {"discount_base_percent", 2000}, {"updated_at", 600}};
        const QJsonObject openLine{{"uuid", "l2"}, {"receipt_uuid", "r2"}, {"price", 10000}, {"total", 8000},
                                   {"discount_receipt", 2000}, {"updated_at", 600}};
        const auto kept = [](const char *table, const QJsonObject &row) {
            return QJsonArray{QJsonObject{{"table", table}, {"key", "uuid:" + row.value("uuid").toString()}, {"row", row}}};
        };
        const auto none = [](const char *table, const char *uuid) {
            return QJsonArray{QJsonObject{{"table", table}, {"key", QStringLiteral("uuid:") + uuid}}};
        };
        const auto over = [](QJsonObject row, const QJsonObject &change) {
            for (auto it = change.begin(); it != change.end(); ++it)
                row.insert(it.key(), it.value());
            return row;
        };
        const auto body = [](const char *table, const QJsonObject &row) {
            return QJsonObject{{table, QJsonArray{row}}};
        };

        const QJsonObject unpaid{{"uuid", "r"}, {"is_paid", 0}, {"updated_at", 600}};
        QTest::newRow("unpaid") << QJsonArray() << body("receipt", unpaid) << kept("receipt", receipt) << true;
        QTest::newRow("unfiscalised") << QJsonArray()
                                      << body("receipt", {{"uuid", "r"}, {"is_fiscal", 0}, {"updated_at", 600}})
                                      << kept("receipt", receipt) << true;
        QTest::newRow("a 20 % discount")
            << QJsonArray()
            << body("receipt", {{"uuid", "r"}, {"discount_base_percent", 2000}, {"discount_amount", 4000},
                                {"total_amount", 16000}, {"updated_at", 600}})
            << kept("receipt", receipt) << true;
        QTest::newRow("the receipt removed") << QJsonArray()
                                             << body("receipt", {{"uuid", "r"}, {"deleted_at", 600}, {"updated_at", 600}})
                                             << kept("receipt", receipt) << true;
        QTest::newRow("a line's share of a discount")
            << QJsonArray() << body("receipt_item", {{"uuid", "l"}, {"discount_receipt", 4000}, {"total", 16000}})
            << kept("receipt_item", line) << true;
        QTest::newRow("a line at 0,01") << QJsonArray()
                                        << body("receipt_item", {{"uuid", "l"}, {"price", 1}, {"total", 1}})
                                        << kept("receipt_item", line) << true;
        QTest::newRow("a paid line removed") << QJsonArray()
                                             << body("receipt_item", {{"uuid", "l"}, {"deleted_at", 600}})
                                             << kept("receipt_item", line) << true;
        QTest::newRow("a line added")
            << QJsonArray()
            << body("receipt_item", {{"uuid", "l3"}, {"receipt_uuid", "r"}, {"price", 12000}, {"total", 12000}})
            << none("receipt_item", "l3") << true;
        QTest::newRow("an open receipt's line moved into it")
            << QJsonArray{openLine} << body("receipt_item", {{"uuid", "l2"}, {"receipt_uuid", "r"}})
            << kept("receipt_item", openLine) << true;
        QTest::newRow("a topping added")
            << QJsonArray()
            << body("receipt_item_recipe_change", {{"uuid", "c2"}, {"receipt_item_uuid", "l"}, {"price", 5000}, {"total", 5000}})
            << none("receipt_item_recipe_change", "c2") << true;
        QTest::newRow("a topping's price") << QJsonArray()
                                           << body("receipt_item_recipe_change", {{"uuid", "c"}, {"price", 5000}})
                                           << kept("receipt_item_recipe_change", topping) << true;
        QTest::newRow("the payment removed") << QJsonArray() << body("receipt_payment", {{"uuid", "p"}, {"deleted_at", 600}})
                                             << kept("receipt_payment", payment) << true;
        QTest::newRow("the payment's amount") << QJsonArray() << body("receipt_payment", {{"uuid", "p"}, {"amount", 15000}})
                                              << kept("receipt_payment", payment) << true;
        QTest::newRow("the order reopened") << QJsonArray()
                                            << body("order", {{"uuid", "o"}, {"is_paid", 0}, {"is_closed", 0}})
                                            << kept("order", order) << true;
        QTest::newRow("the order removed") << QJsonArray() << body("order", {{"uuid", "o"}, {"deleted_at", 600}})
                                           << kept("order", order) << true;
        QTest::newRow("a removal of a line never held")
            << QJsonArray() << body("receipt_item", {{"uuid", "l9"}, {"deleted_at", 600}}) << none("receipt_item", "l9")
            << true;

        // The other terminal's kopeck, newer, held here before the payer's own lines came, later than its receipt.
        const QJsonObject kopeckOff = over(line, {{"price", 19999}, {"total", 19999}, {"discount_receipt", 1}, {"updated_at", 560}});
        const QJsonObject payersLine{{"uuid", "l"}, {"price", 20000}, {"total", 20000}, {"discount_receipt", 0}, {"updated_at", 550}};
        QTest::newRow("the payer's lines bring the paid receipt back to its payment")
            << QJsonArray{kopeckOff} << body("receipt_item", payersLine) << kept("receipt_item", over(kopeckOff, payersLine))
            << false;
        QTest::newRow("lines that still miss the payment")
            << QJsonArray{kopeckOff} << body("receipt_item", over(payersLine, {{"price", 19998}, {"total", 19998}}))
            << kept("receipt_item", kopeckOff) << true;

        QTest::newRow("printed again") << QJsonArray() << body("receipt", {{"uuid", "r"}, {"is_printed", 1}})
                                       << kept("receipt", over(receipt, {{"is_printed", 1}})) << false;
        const QJsonObject again = over(receipt, {{"updated_at", 700}});
        QTest::newRow("the paid version again, newer") << QJsonArray() << body("receipt", again)
                                                       << kept("receipt", again) << false;
        const QJsonObject removedLate{{"uuid", "l4"}, {"receipt_uuid", "r"}, {"total", 8000}, {"deleted_at", 600}};
        QTest::newRow("a late line arriving removed")
            << QJsonArray() << body("receipt_item", removedLate)
            << kept("receipt_item", over(BackofficeStore::defaultsOf("receipt_item"), removedLate)) << false;
        const QJsonObject late{{"uuid", "l4"}, {"receipt_uuid", "r"}, {"total", 8000}, {"updated_at", 550}};
        QTest::newRow("a line the payment never covered leaves")
            << QJsonArray{late} << body("receipt_item", {{"uuid", "l4"}, {"deleted_at", 600}})
            << kept("receipt_item", over(late, {{"deleted_at", 600}})) << false;
        QTest::newRow("an open receipt changes") << QJsonArray{openLine}
                                                 << body("receipt_item", {{"uuid", "l2"}, {"discount_receipt", 0}, {"total", 10000}})
                                                 << kept("receipt_item", over(openLine, {{"discount_receipt", 0}, {"total", 10000}}))
                                                 << false;
        // The payer's rows, older than the late discount stored before them.
        const QJsonObject paying = over(open, {{"is_paid", 1}, {"discount_base_percent", 0}, {"updated_at", 550}});
        const QJsonObject paidLine = over(openLine, {{"discount_receipt", 0}, {"total", 10000}, {"updated_at", 550}});
        QTest::newRow("the payer's rows, whatever their age")
            << QJsonArray{openLine}
            << QJsonObject{{"receipt", QJsonArray{paying}}, {"receipt_item", QJsonArray{paidLine}}}
            << (kept("receipt", paying) + kept("receipt_item", paidLine)) << false;
    }

    void aPaidReceiptIsFinal()
    {
        QFETCH(QJsonArray, alsoStored);
        QFETCH(QJsonObject, body);
        QFETCH(QJsonArray, expected);
        QFETCH(bool, refused);

        BackofficeStore &store = server->store();
        store.put("order", {{"uuid", "o"}, {"shift_uuid", "s"}, {"number", 41}, {"is_paid", 1}, {"is_closed", 1},
                            {"updated_at", 500}}, 10);
        store.put("receipt", {{"uuid", "r"}, {"order_uuid", "o"}, {"is_paid", 1}, {"is_fiscal", 1},
                              {"total_amount", 20000}, {"discount_base_percent", 0}, {"discount_amount", 0},
                              {"updated_at", 500}}, 10);
        store.put("receipt_item", {{"uuid", "l"}, {"receipt_uuid", "r"}, {"menu_id", 1}, {"menu_price", 20000},
                                   {"price", 20000}, {"quantity", 1}, {"total", 20000}, {"discount_receipt", 0},
                                   {"updated_at", 500}}, 10);
        store.put("receipt_item_recipe_change", {{"uuid", "c"}, {"receipt_item_uuid", "l"}, {"price", 0},
                                                 {"quantity", 1}, {"total", 0}, {"updated_at", 500}}, 10);
        store.put("receipt_payment", {{"uuid", "p"}, {"receipt_uuid", "r"}, {"payment_type_id", 1},
                                      {"amount", 20000}, {"updated_at", 500}}, 10);
        store.put("receipt", {{"uuid", "r2"}, {"order_uuid", "o2"}, {"is_paid", 0}, {"total_amount", 10000},
                              {"discount_base_percent", 2000}, {"updated_at", 600}}, 10);
        for (const QJsonValue &row : std::as_const(alsoStored))
            store.put("receipt_item", row.toObject(), 10);

        const QStringList tables{"order", "receipt", "receipt_item", "receipt_item_recipe_change", "receipt_payment"};
        const Reply reply = post(BackofficeStandin::syncDbPath, compact(body), takeToken(), window(tables, 100));
        QCOMPARE(reply.error, QNetworkReply::NoError);
        for (const QJsonValue &value : std::as_const(expected)) {
            const QJsonObject check = value.toObject();
            const auto row = store.row(check.value("table").toString(), check.value("key").toString());
            if (check.contains("row"))
                QCOMPARE(row.value_or(QJsonObject()), check.value("row").toObject());
            else
                QVERIFY(!row);
        }
        QCOMPARE(server->refusals().size(), refused ? 1 : 0);
        // The sender hears the kept row as stored, and a receipt's row the receipt as paid, its lines with it.
        const QJsonObject answered = reply.json().value("tables").toObject();
        const QJsonObject check = expected.first().toObject();
        if (refused && check.contains("row")) {
            QVERIFY(answered.value(check.value("table").toString()).toArray().contains(check.value("row")));
            if (check.value("table") != QLatin1String("order")) {
                QVERIFY(answered.value("receipt").toArray().contains(*store.row("receipt", "uuid:r")));
                QVERIFY(answered.value("receipt_item").toArray().contains(*store.row("receipt_item", "uuid:l")));
            }
        }
    }

    // A receipt paid with a 5 % discount whose lines the back office holds
    // split a kopeck apart from the payer's: the payer's own lines of the sum
    // it paid, in a later request, are taken; another terminal's split, or
    // lines off the payment, are not.
    void thePayersLinesOfAPaidReceiptAreTaken_data()
    {
        QTest::addColumn<QString>("payer");
        QTest::addColumn<int>("secondTotal");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the payer's split of its payment") << "term-1" << 9500 << true;
        QTest::newRow("another terminal's split") << "term-2" << 9500 << false;
        QTest::newRow("the payer's lines off its payment") << "term-1" << 9501 << false;
    }

    void thePayersLinesOfAPaidReceiptAreTaken()
    {
        QFETCH(QString, payer);
        QFETCH(int, secondTotal);
        QFETCH(bool, taken);
        BackofficeStore &store = server->store();
        store.put("receipt", {{"uuid", "r"}, {"order_uuid", "o"}, {"is_paid", 1}, {"is_fiscal", 1},
                              {"total_amount", 19000}, {"discount_base_percent", 500}, {"updated_at", 500}}, 10);
        store.put("receipt_payment", {{"uuid", "p"}, {"receipt_uuid", "r"}, {"payment_type_id", 1}, {"amount", 19000},
                                      {"terminal_uuid", payer}, {"created_at", 500}, {"updated_at", 500}}, 10);
        const auto line = [](const char *uuid, int total, qint64 at) {
            return QJsonObject{{"uuid", uuid}, {"receipt_uuid", "r"}, {"menu_price", 10000}, {"price", total},
                               {"quantity", 1}, {"total", total}, {"discount_receipt", 10000 - total},
                               {"updated_at", at}};
        };
        store.put("receipt_item", line("la", 9501, 600), 10);
        store.put("receipt_item", line("lb", 9499, 600), 10);
        const QJsonObject body{{"receipt_item", QJsonArray{line("la", 9500, 550), line("lb", secondTotal, 550)}}};
        const QStringList tables{"receipt", "receipt_item", "receipt_payment"};
        const Reply reply = post(BackofficeStandin::syncDbPath, compact(body), takeToken(), window(tables, 100));
        QCOMPARE(reply.error, QNetworkReply::NoError);
        QCOMPARE(store.row("receipt_item", "uuid:la").value_or(QJsonObject()).value("total").toInt(), taken ? 9500 : 9501);
        QCOMPARE(store.row("receipt_item", "uuid:lb").value_or(QJsonObject()).value("total").toInt(), taken ? 9500 : 9499);
        QCOMPARE(server->refusals().isEmpty(), taken);
    }

    // An order the back office holds open, stamped later than the payer's
    // close (another terminal printed and cancelled a pre-bill): the close of
    // an order whose receipt is paid is taken whatever its age.
    void theCloseOfAPaidOrderIsTakenWhateverItsAge()
    {
        BackofficeStore &store = server->store();
        store.put("order", {{"uuid", "o"}, {"shift_uuid", "s"}, {"number", 41}, {"is_paid", 0}, {"is_closed", 0},
                            {"is_printed_predcheck", 0}, {"updated_at", 700}}, 10);
        store.put("receipt", {{"uuid", "r"}, {"order_uuid", "o"}, {"is_paid", 1}, {"is_fiscal", 1},
                              {"total_amount", 20000}, {"updated_at", 600}}, 10);
        const QJsonObject close{{"uuid", "o"}, {"is_paid", 1}, {"is_closed", 1}, {"updated_at", 650}};
        const Reply reply = post(BackofficeStandin::syncDbPath, compact({{"order", QJsonArray{close}}}), takeToken(),
                                 window({"order"}, 100));
        QCOMPARE(reply.error, QNetworkReply::NoError);
        const QJsonObject order = store.row("order", "uuid:o").value_or(QJsonObject());
        QCOMPARE(order.value("is_paid").toInt(), 1);
        QCOMPARE(order.value("is_closed").toInt(), 1);
        QVERIFY(server->refusals().isEmpty());
    }

    // A row of a paid receipt older than the one stored (a terminal's relay of what it heard
    // before the payment crossing the payment itself) is an earlier version: kept out as the rule
    // of age keeps it out, without being told as hostile, and the sender hears the paid receipt.
    // One of the same age would replace the stored one: it is refused, as a line of any age is.
    void anOlderRowOfAPaidReceiptIsKeptOutInSilence_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("refused");
        QTest::newRow("unpaid, older") << "receipt" << QJsonObject{{"uuid", "r"}, {"is_paid", 0}, {"is_fiscal", 0}, {"updated_at", 400}}
                                       << false;
        QTest::newRow("the order reopened, older")
            << "order" << QJsonObject{{"uuid", "o"}, {"is_paid", 0}, {"is_closed", 0}, {"updated_at", 400}} << false;
        // A line is weighed against the payment whatever its age.
        QTest::newRow("a line's price, older")
            << "receipt_item" << QJsonObject{{"uuid", "l"}, {"price", 1}, {"total", 1}, {"updated_at", 400}} << true;
        QTest::newRow("unpaid, of the same age")
            << "receipt" << QJsonObject{{"uuid", "r"}, {"is_paid", 0}, {"is_fiscal", 0}, {"updated_at", 500}} << true;
    }

    void anOlderRowOfAPaidReceiptIsKeptOutInSilence()
    {
        QFETCH(QString, table);
        QFETCH(QJsonObject, row);
        QFETCH(bool, refused);
        BackofficeStore &store = server->store();
        const QJsonObject receipt{{"uuid", "r"}, {"order_uuid", "o"}, {"is_paid", 1}, {"is_fiscal", 1},
                                  {"total_amount", 20000}, {"updated_at", 500}};
        const QJsonObject line{{"uuid", "l"}, {"receipt_uuid", "r"}, {"menu_id", 1}, {"price", 20000}, {"quantity", 1},
                               {"total", 20000}, {"updated_at", 500}};
        const QJsonObject order{{"uuid", "o"}, {"shift_uuid", "s"}, {"number", 41}, {"is_paid", 1}, {"is_closed", 1},
                                {"updated_at", 500}};
        store.put("order", order, 10);
        store.put("receipt", receipt, 10);
        store.put("receipt_item", line, 10);
        const Reply reply = post(BackofficeStandin::syncDbPath, compact({{table, QJsonArray{row}}}), takeToken(),
                                 window({"order", "receipt", "receipt_item"}, 100));
        QCOMPARE(reply.error, QNetworkReply::NoError);
        QCOMPARE(store.row("order", "uuid:o").value_or(QJsonObject()), order);
        QCOMPARE(store.row("receipt", "uuid:r").value_or(QJsonObject()), receipt);
        QCOMPARE(store.row("receipt_item", "uuid:l").value_or(QJsonObject()), line);
        QCOMPARE(server->refusals().size(), refused ? 1 : 0);
        const QJsonObject answered = reply.json().value("tables").toObject();
        QVERIFY(answered.value(table).toArray().contains(*store.row(table, "uuid:" + row.value("uuid").toString())));
    }

    // The bar adds three pies to an order while the hall, cut off the back
    // office, pays the two lines it knew; the bar's lines reach the back
    // office first. The payment that comes after them is taken, and every
    // line stays as its sender left it: a late line is the terminals' to move
    // into an order of its own, never removed here. The bar's next answer
    // carries the paid receipt and its payment.
    void aLateLineStaysUntilATerminalMovesIt_data()
    {
        QTest::addColumn<int>("paid");
        QTest::addColumn<bool>("payerSendsItsLines");
        QTest::newRow("the payment of the payer's lines") << 66666 << false;
        QTest::newRow("the payer's lines with its payment") << 66666 << true;
        QTest::newRow("the payer heard of the first pie") << 99999 << false;
        QTest::newRow("every line paid") << 166665 << false;
    }

    void aLateLineStaysUntilATerminalMovesIt()
    {
        QFETCH(int, paid);
        QFETCH(bool, payerSendsItsLines);
        const QString hall = tokenOf(QStringLiteral("term-hall"));
        const QString bar = tokenOf(QStringLiteral("term-bar"));
        const auto line = [](const char *uuid, qint64 at) {
            return QJsonObject{{"uuid", uuid}, {"receipt_uuid", "r"}, {"menu_id", 1}, {"menu_price", 33333},
                               {"price", 33333}, {"quantity", 1}, {"total", 33333}, {"discount_receipt", 0},
                               {"created_at", at}, {"updated_at", at}};
        };
        const QStringList tables{"order", "receipt", "receipt_item", "receipt_payment"};
        const QJsonObject open{{"order", QJsonArray{QJsonObject{{"uuid", "o"}, {"shift_uuid", "s"}, {"number", 7},
                                                                {"is_paid", 0}, {"is_closed", 0}, {"updated_at", 100}}}},
                               {"receipt", QJsonArray{QJsonObject{{"uuid", "r"}, {"order_uuid", "o"}, {"type", "full"},
                                                                  {"is_paid", 0}, {"total_amount", 0}, {"updated_at", 100}}}},
                               {"receipt_item", QJsonArray{line("h1", 100), line("h2", 101)}}};
        clock->seconds = 1000;
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact(open), hall, window(tables, 0)).status, 200);
        clock->seconds = 1010;
        const Reply barsLines =
            post(BackofficeStandin::syncDbPath,
                 compact({{"receipt_item", QJsonArray{line("b1", 200), line("b2", 201), line("b3", 202)}}}), bar,
                 window(tables, 1000));
        QCOMPARE(barsLines.status, 200);
        const qint64 barsWindow = barsLines.json().value("timestamp").toInteger();

        // The hall's payment, made at 150 by its clock, before it heard of the pies.
        QJsonObject payment{{"receipt", QJsonArray{QJsonObject{{"uuid", "r"}, {"order_uuid", "o"}, {"type", "full"},
                                                               {"is_paid", 1}, {"is_fiscal", 1}, {"total_amount", paid},
                                                               {"updated_at", 150}}}},
                            {"receipt_payment", QJsonArray{QJsonObject{{"uuid", "p"}, {"receipt_uuid", "r"},
                                                                       {"payment_type_id", 1}, {"amount", paid},
                                                                       {"terminal_uuid", "term-hall"},
                                                                       {"created_at", 150}, {"updated_at", 150}}}},
                            {"order", QJsonArray{QJsonObject{{"uuid", "o"}, {"is_paid", 1}, {"is_closed", 1},
                                                             {"updated_at", 150}}}}};
        if (payerSendsItsLines)
            payment.insert("receipt_item", QJsonArray{line("h1", 150), line("h2", 150)});
        clock->seconds = 1020;
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact(payment), hall, window(tables, 1010)).status, 200);
        QVERIFY(server->refusals().isEmpty());

        const BackofficeStore &store = server->store();
        qint64 live = 0;
        for (const QJsonValue &value : store.rows("receipt_item")) {
            const QJsonObject item = value.toObject();
            QCOMPARE(item.value("deleted_at").toInteger(), 0);
            QCOMPARE(item.value("receipt_uuid").toString(), QStringLiteral("r"));
            live += item.value("total").toInteger();
        }
        QCOMPARE(live, qint64(5 * 33333));

        // The bar's next answer: the paid receipt and its payment; its own lines, unchanged, not again.
        clock->seconds = 1030;
        const QJsonObject answered =
            post(BackofficeStandin::syncDbPath, "{}", bar, window(tables, barsWindow)).json().value("tables").toObject();
        QCOMPARE(answered.value("receipt").toArray().first()["is_paid"].toInt(), 1);
        QCOMPARE(answered.value("receipt_payment").toArray().size(), 1);
        QCOMPARE(answered.value("receipt_item").toArray().size(), payerSendsItsLines ? 2 : 0);
    }

    // A receipt paid on both terminals: the hall paid its two teas, the bar a third one too, which
    // the hall, having heard of it first, moved to an order of its own. A row that puts the third
    // tea back into the paid receipt adds a line to what was sold: refused, whoever sends it and
    // whichever payment stands. The terminals keep the tea in its own order.
    void aLineMovedIntoAPaidReceiptIsRefused_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<qint64>("hallPaidAt");
        QTest::addColumn<bool>("barsPaymentStored");
        QTest::addColumn<bool>("alsoInReceipt"); // a fourth tea paid in the receipt already
        QTest::newRow("the bar's request pays, the bar paid first") << "term-bar" << qint64(510) << false << false;
        QTest::newRow("the bar's request pays, the hall paid first") << "term-bar" << qint64(508) << false << false;
        QTest::newRow("the bar's version stands, the hall sends the line") << "term-hall" << qint64(510) << true << false;
        QTest::newRow("the bar's version stands, and so does the bar") << "term-bar" << qint64(510) << true << false;
        QTest::newRow("the hall's version stands") << "term-hall" << qint64(508) << true << false;
        QTest::newRow("the receipt holds what the bar paid") << "term-hall" << qint64(510) << true << true;
    }

    void aLineMovedIntoAPaidReceiptIsRefused()
    {
        QFETCH(QString, sender);
        QFETCH(qint64, hallPaidAt);
        QFETCH(bool, barsPaymentStored);
        QFETCH(bool, alsoInReceipt);
        const QString token = tokenOf(sender);
        const auto tea = [](const char *uuid, const char *receipt, qint64 at) {
            return QJsonObject{{"uuid", uuid}, {"receipt_uuid", receipt}, {"menu_id", 1}, {"menu_price", 12000},
                               {"price", 12000}, {"quantity", 1}, {"total", 12000}, {"discount_receipt", 0},
                               {"created_at", 508}, {"updated_at", at}};
        };
        const auto paid = [](qint64 total, qint64 at) {
            return QJsonObject{{"uuid", "r"}, {"order_uuid", "o"}, {"is_paid", 1}, {"is_fiscal", 1},
                               {"total_amount", total}, {"discount_base_percent", 0}, {"updated_at", at}};
        };
        const QJsonObject barsPayment{{"uuid", "pb"}, {"receipt_uuid", "r"}, {"payment_type_id", 1}, {"amount", 36000},
                                      {"terminal_uuid", "term-bar"}, {"created_at", 509}, {"updated_at", 509}};
        BackofficeStore &store = server->store();
        store.put("order", {{"uuid", "o"}, {"shift_uuid", "s"}, {"number", 5}, {"is_paid", 1}, {"is_closed", 1},
                            {"updated_at", 510}}, 10);
        // What the payer whose version stands paid.
        const bool barsVersion = barsPaymentStored && hallPaidAt > 509;
        store.put("receipt", paid(barsVersion ? 36000 : 24000, 510), 10);
        store.put("receipt_payment", {{"uuid", "ph"}, {"receipt_uuid", "r"}, {"payment_type_id", 1}, {"amount", 24000},
                                      {"terminal_uuid", "term-hall"}, {"created_at", hallPaidAt}, {"updated_at", 510}}, 10);
        if (barsPaymentStored)
            store.put("receipt_payment", barsPayment, 10);
        store.put("receipt_item", tea("a", "r", 508), 10);
        store.put("receipt_item", tea("b", "r", 508), 10);
        if (alsoInReceipt)
            store.put("receipt_item", tea("y", "r", 508), 10);
        // The hall's order of its own for the third tea, newer than the row that puts it back.
        store.put("order", {{"uuid", "o2"}, {"shift_uuid", "s"}, {"number", 6}, {"is_paid", 0}, {"is_closed", 0},
                            {"updated_at", 510}}, 10);
        store.put("receipt", {{"uuid", "r2"}, {"order_uuid", "o2"}, {"is_paid", 0}, {"total_amount", 12000},
                              {"updated_at", 510}}, 10);
        store.put("receipt_item", tea("x", "r2", 510), 10);

        QJsonObject body{{"receipt_item", QJsonArray{tea("a", "r", 508), tea("b", "r", 508), tea("x", "r", 509)}}};
        if (!barsPaymentStored) {
            body.insert("receipt", QJsonArray{paid(36000, 509)});
            body.insert("receipt_payment", QJsonArray{barsPayment});
        }
        const QStringList tables{"order", "receipt", "receipt_item", "receipt_payment"};
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact(body), token, window(tables, 100)).status, 200);
        QCOMPARE(store.row("receipt_item", "uuid:x").value_or(QJsonObject()).value("receipt_uuid").toString(),
                 QStringLiteral("r2"));
        bool lineRefused = false;
        for (const StandinRefusal &refusal : server->refusals())
            lineRefused = lineRefused || refusal.key == QLatin1String("uuid:x");
        QVERIFY(lineRefused);
    }

    // A paid receipt holds a late line and another terminal's change of a paid line. The request
    // that brings the paid line back and pays the late line in a receipt of its own moves the late
    // line there, whatever its age.
    void aLateLineLeavesForTheReceiptThatPaysIt()
    {
        const auto tea = [](const char *uuid, const char *receipt, int total, qint64 at) {
            return QJsonObject{{"uuid", uuid}, {"receipt_uuid", receipt}, {"menu_id", 1}, {"menu_price", 12000},
                               {"price", total}, {"quantity", 1}, {"total", total}, {"discount_receipt", 0},
                               {"updated_at", at}};
        };
        BackofficeStore &store = server->store();
        store.put("receipt", {{"uuid", "r"}, {"order_uuid", "o"}, {"is_paid", 1}, {"is_fiscal", 1},
                              {"total_amount", 24000}, {"updated_at", 510}}, 10);
        store.put("receipt_payment", {{"uuid", "ph"}, {"receipt_uuid", "r"}, {"payment_type_id", 1}, {"amount", 24000},
                                      {"terminal_uuid", "term-hall"}, {"created_at", 510}, {"updated_at", 510}}, 10);
        store.put("receipt_item", tea("a", "r", 12000, 508), 10);
        store.put("receipt_item", tea("b", "r", 6000, 512), 10);
        store.put("receipt_item", tea("x", "r", 12000, 512), 10);
        store.put("receipt", {{"uuid", "r2"}, {"order_uuid", "o2"}, {"is_paid", 0}, {"total_amount", 0},
                              {"updated_at", 511}}, 10);
        const QJsonObject body{
            {"receipt", QJsonArray{QJsonObject{{"uuid", "r2"}, {"order_uuid", "o2"}, {"is_paid", 1}, {"is_fiscal", 1},
                                               {"total_amount", 12000}, {"updated_at", 511}}}},
            {"receipt_payment", QJsonArray{QJsonObject{{"uuid", "pb"}, {"receipt_uuid", "r2"}, {"payment_type_id", 1},
                                                       {"amount", 12000}, {"terminal_uuid", "term-bar"},
                                                       {"created_at", 511}, {"updated_at", 511}}}},
            {"receipt_item", QJsonArray{tea("x", "r2", 12000, 511), tea("b", "r", 12000, 508)}}};
        const QStringList tables{"receipt", "receipt_item", "receipt_payment"};
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact(body), tokenOf("term-bar"), window(tables, 100)).status, 200);
        QCOMPARE(store.row("receipt_item", "uuid:x").value_or(QJsonObject()).value("receipt_uuid").toString(), QStringLiteral("r2"));
        QCOMPARE(store.row("receipt_item", "uuid:b").value_or(QJsonObject()).value("total").toInt(), 12000);
        QVERIFY(server->refusals().isEmpty());
    }

    // A refused exchange writes nothing.
    void exchangeRefusals_data()
    {
        QTest::addColumn<QString>("bearer");
        QTest::addColumn<qint64>("laterBy");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        const QByteArray good = R"({"order":[{"uuid":"a","total":1}]})";
        QTest::newRow("no bearer") << "" << qint64(0) << good << 401;
        QTest::newRow("unknown bearer") << "forged" << qint64(0) << good << 401;
        QTest::newRow("last second of the token") << "issued" << qint64(119) << good << 200;
        QTest::newRow("expired bearer") << "issued" << qint64(120) << good << 401;
        QTest::newRow("no JSON") << "issued" << qint64(0) << QByteArray("{\"order\":[") << 400;
        QTest::newRow("an array body") << "issued" << qint64(0) << QByteArray("[]") << 400;
        QTest::newRow("one table no array") << "issued" << qint64(0)
                                            << QByteArray(R"({"order":[{"uuid":"a"}],"receipt":{"uuid":"r"}})") << 400;
    }
    void exchangeRefusals()
    {
        QFETCH(QString, bearer);
        QFETCH(qint64, laterBy);
        QFETCH(QByteArray, body);
        QFETCH(int, status);

        server->setExpiresIn(120);
        const QString issued = takeToken();
        QVERIFY(!issued.isEmpty());
        clock->seconds += laterBy;
        const Reply reply = post(BackofficeStandin::syncDbPath, body, bearer == QLatin1String("issued") ? issued : bearer,
                                 window({"order"}, 0));
        QCOMPARE(reply.status, status);
        QCOMPARE(server->store().rowCount(QStringLiteral("order")), status == 200 ? 1 : 0);
    }

    // Tokens: the uuid grant and the refresh grant give a pair that lives
    // `expires_in` seconds; the bearer opens the routes that need one.
    void tokens()
    {
        server->setExpiresIn(300);
        const Reply first = askToken(enrolled(QStringLiteral("term-1")));
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json().value("expires_in").toInt(), 300);
        const QString access = first.json().value("access_token").toString();
        QString refresh = first.json().value("refresh_token").toString();
        QVERIFY(!access.isEmpty() && !refresh.isEmpty() && access != refresh);
        QCOMPARE(server->lastAccessToken(), access);

        clock->seconds += 300;
        QCOMPARE(post(BackofficeStandin::syncOffPath, "", access).status, 401);
        const Reply refreshed = post(BackofficeStandin::tokenPath,
                                     compact({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}));
        QCOMPARE(refreshed.status, 200);
        const QString renewed = refreshed.json().value("access_token").toString();
        QVERIFY(renewed != access);
        QCOMPARE(post(BackofficeStandin::syncOffPath, "", renewed).status, 200);
        QCOMPARE(server->syncOffCount(), 1);
        // A refresh token grants once.
        QCOMPARE(post(BackofficeStandin::tokenPath, compact({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}))
                     .status,
                 401);
        refresh = refreshed.json().value("refresh_token").toString();

        QCOMPARE(post(BackofficeStandin::tokenPath, R"({"grant_type":"refresh_token","refresh_token":"guess"})").status,
                 401);
        QCOMPARE(post(BackofficeStandin::tokenPath, R"({"grant_type":"uuid","uuid":""})").json().value("code").toInt(),
                 1001);
        QCOMPARE(post(BackofficeStandin::tokenPath, R"({"grant_type":"password"})").status, 400);

        server->revokeTokens();
        QCOMPARE(post(BackofficeStandin::syncOffPath, "", renewed).status, 401);
        QCOMPARE(post(BackofficeStandin::tokenPath, compact({{"grant_type", "refresh_token"}, {"refresh_token", refresh}}))
                     .status,
                 401);
    }

    // Where the terminal sends a bearer, the back office asks for one.
    void routesAndTheirBearer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("withoutBearer");
        QTest::addColumn<int>("withBearer");
        QTest::addColumn<int>("code");

        QTest::newRow("registration: known already")
            << BackofficeStandin::registrationPath << QByteArray(R"({"uuid":"term-1","device_secret":"secret-of-term-1"})")
            << 400 << 400 << 1003;
        QTest::newRow("registration without uuid") << BackofficeStandin::registrationPath << QByteArray("{}") << 400
                                                   << 400 << 1001;
        QTest::newRow("ping") << BackofficeStandin::pingPath << QByteArray() << 200 << 200 << 0;
        QTest::newRow("exchange") << BackofficeStandin::syncDbPath << QByteArray("{}") << 401 << 200 << 0;
        QTest::newRow("logs") << BackofficeStandin::logsPath << QByteArray(R"([{"message":"m"}])") << 401 << 200 << 0;
        QTest::newRow("sync-off") << BackofficeStandin::syncOffPath << QByteArray() << 401 << 200 << 0;
        QTest::newRow("unknown route") << BackofficeStandin::apiBase + "/nothing" << QByteArray() << 404 << 404 << 0;
    }
    void routesAndTheirBearer()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, withoutBearer);
        QFETCH(int, withBearer);
        QFETCH(int, code);

        enrolled(QStringLiteral("term-1"));
        const Reply without = post(path, body);
        QCOMPARE(without.status, withoutBearer);
        const Reply with = post(path, body, takeToken());
        QCOMPARE(with.status, withBearer);
        QCOMPARE(with.json().value("code").toInt(), code);
    }

    void logsAndUploadsAreKept()
    {
        const QString bearer = takeToken();
        QCOMPARE(post(BackofficeStandin::logsPath, R"([{"n":1},{"n":2}])", bearer).status, 200);
        QCOMPARE(post(BackofficeStandin::logsPath, R"([{"n":3}])", bearer).status, 200);
        QCOMPARE(server->logRows(), (QJsonArray{QJsonObject{{"n", 1}}, QJsonObject{{"n", 2}}, QJsonObject{{"n", 3}}}));

        QNetworkRequest request(QUrl(QStringLiteral("http://%1%2db").arg(server->hostAndPort(), BackofficeStandin::uploadsPath)));
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=XyZ"));
        const QByteArray content("SQLite format 3\0data", 20);
        const QByteArray multipart = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"point.db\"\r\n\r\n"
                                     + content + "\r\n--XyZ--\r\n";
        QNetworkReply *reply = manager->post(request, multipart);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        delete reply;
        QCOMPARE(server->uploads().size(), 1);
        QCOMPARE(server->uploads().first().type, QStringLiteral("db"));
        QCOMPARE(server->uploads().first().fileName, QStringLiteral("point.db"));
        QCOMPARE(server->uploads().first().content, content);
    }

    void gzipWhenAsked_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked") << false;
    }
    void gzipWhenAsked()
    {
        QFETCH(bool, asked);
        server->seedDemoPoint();
        const Reply reply = post(BackofficeStandin::syncDbPath, "{}", takeToken(), window({"menu"}, 0), asked);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentEncoding, asked ? QByteArray("gzip") : QByteArray());
        QCOMPARE(reply.json().value("tables").toObject().value("menu").toArray().size(), 19);
    }

    // The first exchange's answer made before the request: taken once by
    // that request only; any other is the route's, answered by the clock then.
    void aPreparedFirstAnswerIsTakenOnce_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("prepared");
        QTest::newRow("the first exchange's request") << "first" << 200 << true;
        QTest::newRow("gzip not asked") << "plain" << 200 << true;
        QTest::newRow("no token") << "no token" << 401 << false;
        QTest::newRow("a row sent") << "row" << 200 << false;
        QTest::newRow("other tables") << "tables" << 200 << false;
        QTest::newRow("a window from a stored change") << "window" << 200 << false;
        QTest::newRow("the store changed since") << "changed" << 200 << false;
    }
    void aPreparedFirstAnswerIsTakenOnce()
    {
        QFETCH(QString, request);
        QFETCH(int, status);
        QFETCH(bool, prepared);
        server->store().put("menu", {{"id", 1}, {"name", "Борщ"}}, 100);
        server->store().put("hall", {{"id", 7}}, 150);
        const QString token = takeToken();
        server->prepareFirstAnswer({"hall", "menu"});
        QVERIFY(server->firstAnswerPending());
        const qint64 preparedAt = clock->seconds;
        clock->seconds += 60;

        QJsonObject body;
        QStringList tables{"hall", "menu"};
        qint64 after = -30;
        if (request == QLatin1String("row"))
            body = {{"shift", QJsonArray{QJsonObject{{"uuid", "s"}}}}};
        else if (request == QLatin1String("tables"))
            tables = {"menu"};
        else if (request == QLatin1String("window"))
            after = 100;
        else if (request == QLatin1String("changed"))
            server->store().put("menu", {{"id", 2}}, clock->seconds);
        const bool gzip = request != QLatin1String("plain");
        const QString bearer = request == QLatin1String("no token") ? QString() : token;
        const Reply reply = post(BackofficeStandin::syncDbPath, compact(body), bearer, window(tables, after), gzip);
        QCOMPARE(reply.status, status);
        QCOMPARE(server->firstAnswerPending(), !prepared);
        if (status != 200)
            return;
        QCOMPARE(reply.contentEncoding, gzip ? QByteArray("gzip") : QByteArray());
        QCOMPARE(reply.json().value("timestamp").toInteger(), prepared ? preparedAt : clock->seconds);
        if (!prepared)
            return;
        const QJsonObject tablesAnswered{{"hall", QJsonArray{QJsonObject{{"id", 7}}}},
                                         {"menu", QJsonArray{QJsonObject{{"id", 1}, {"name", "Борщ"}}}}};
        QCOMPARE(reply.json().value("tables").toObject(), tablesAnswered);
        // Taken once: the same request again is the route's.
        const Reply again = post(BackofficeStandin::syncDbPath, compact(body), bearer, window(tables, after), gzip);
        QCOMPARE(again.json().value("timestamp").toInteger(), clock->seconds);
        QCOMPARE(again.json().value("tables").toObject(), tablesAnswered);
    }

    // Per path: an error status, silence, a held answer, apply-then-drop;
    // each taken in turn, then the route answers again.
    void scriptedOutcomes()
    {
        const QString bearer = takeToken();
        const QByteArray row = R"({"shift":[{"uuid":"a","total":7}]})";
        const QUrlQuery query = window({"shift"}, 0);

        server->failNext(BackofficeStandin::syncDbPath, 500);
        server->silenceNext(BackofficeStandin::syncDbPath);
        Reply reply = post(BackofficeStandin::syncDbPath, row, bearer, query);
        QCOMPARE(reply.status, 500);
        QCOMPARE(server->store().rowCount(QStringLiteral("shift")), 0);
        reply = post(BackofficeStandin::syncDbPath, row, bearer, query, false, 300);
        QVERIFY(reply.error == QNetworkReply::OperationCanceledError || reply.error == QNetworkReply::TimeoutError);
        QCOMPARE(server->store().rowCount(QStringLiteral("shift")), 0);
        QCOMPARE(post(BackofficeStandin::syncDbPath, "{}", bearer, query).status, 200);

        // Qt's network layer resends a request whose connection closed before
        // any answer once by itself: two drops reach the caller as one failure.
        server->clearRequests();
        server->applyThenDropNext(BackofficeStandin::syncDbPath, 2);
        reply = post(BackofficeStandin::syncDbPath, row, bearer, query);
        QCOMPARE(reply.error, QNetworkReply::RemoteHostClosedError);
        QVERIFY(reply.body.isEmpty());
        QCOMPARE(server->store().rows(QStringLiteral("shift")), (QJsonArray{QJsonObject{{"uuid", "a"}, {"total", 7}}}));
        QCOMPARE(server->requestsTo(BackofficeStandin::syncDbPath).size(), 2);
        reply = post(BackofficeStandin::syncDbPath, row, bearer, query);
        QCOMPARE(reply.error, QNetworkReply::NoError);
        QCOMPARE(server->store().rowCount(QStringLiteral("shift")), 1);

        // A held exchange is applied and answered when released.
        server->holdNext(BackofficeStandin::syncDbPath);
        QUrl url(QStringLiteral("http://%1%2").arg(server->hostAndPort(), BackofficeStandin::syncDbPath));
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        QNetworkReply *held = manager->post(request, QByteArray(R"({"shift":[{"uuid":"b"}]})"));
        QTRY_COMPARE(server->heldCount(), 1);
        // A later request, answered: an answer to the held one would have come before it.
        QCOMPARE(post(BackofficeStandin::syncDbPath, "{}", bearer, query, false, 30000).status, 200);
        QVERIFY(!held->isFinished());
        QCOMPARE(server->store().rowCount(QStringLiteral("shift")), 1);
        server->releaseHeld();
        QTRY_VERIFY(held->isFinished());
        QCOMPARE(held->error(), QNetworkReply::NoError);
        QCOMPARE(server->store().rowCount(QStringLiteral("shift")), 2);
        delete held;

        server->failNext(BackofficeStandin::logsPath, 503, BackofficeStandin::always);
        QCOMPARE(post(BackofficeStandin::logsPath, "[]", bearer).status, 503);
        QCOMPARE(post(BackofficeStandin::logsPath, "[]", bearer).status, 503);
        QCOMPARE(post(BackofficeStandin::syncDbPath, "{}", bearer, query).status, 200);
        server->clearScripts();
        QCOMPARE(post(BackofficeStandin::logsPath, "[]", bearer).status, 200);
    }

    // The recorder's fixed answers replace the routes until cleared.
    void fixedAnswersReplaceTheRoutes()
    {
        server->answer(200, {{"fixed", true}}, false);
        QCOMPARE(post(BackofficeStandin::syncDbPath, "{}").json(), (QJsonObject{{"fixed", true}}));
        server->answerCode(BackofficeStandin::tokenPath, 1007, 403);
        QCOMPARE(post(BackofficeStandin::tokenPath, R"({"grant_type":"uuid","uuid":"t"})").status, 403);
        server->holdAnswers();
        QNetworkRequest request(QUrl(QStringLiteral("http://%1%2").arg(server->hostAndPort(), BackofficeStandin::logsPath)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply *held = manager->post(request, QByteArray("[]"));
        QTRY_COMPARE(server->heldCount(), 1);
        server->answer(201, {{"later", true}}, false);
        server->holdAnswers();
        server->releaseHeld();
        QTRY_VERIFY(held->isFinished());
        QCOMPARE(held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        delete held;
        server->clearAnswers();
        QCOMPARE(post(BackofficeStandin::syncDbPath, "{}").status, 401);
        QCOMPARE(askToken(enrolled(QStringLiteral("t"))).status, 200);
    }

    // The seeded point, as the terminal's tables take it.
    void demoPoint()
    {
        server->seedDemoPoint();
        const BackofficeStore &store = server->store();
        QCOMPARE(store.rowCount(QStringLiteral("menu")), 19);
        QCOMPARE(store.rowCount(QStringLiteral("hall")), 2);
        QCOMPARE(store.rowCount(QStringLiteral("table")), 12);
        QCOMPARE(store.rowCount(QStringLiteral("user_general")), 3);
        const QJsonObject sync =
            QJsonDocument::fromJson(store.row(QStringLiteral("config"), QStringLiteral("key:sync-config"))
                                        ->value("value").toString().toUtf8()).object();
        QCOMPARE(sync.value("http_sync_ms").toInt(), DemoPoint::httpSyncMs);
        const QJsonObject point =
            QJsonDocument::fromJson(store.row(QStringLiteral("config"), QStringLiteral("key:point"))
                                        ->value("value").toString().toUtf8()).object();
        QCOMPARE(point.value("id").toInt(), DemoPoint::pointId);
        QCOMPARE(point.value("payment_schema").toString(), QStringLiteral("standard"));
        // The run command's option: the receipt printed first, then paid or cancelled.
        BackofficeStore intent;
        DemoPoint::seed(intent, 1700000000, DemoPoint::kassatkaPort, DemoPoint::mqttPort, QStringLiteral("intent"));
        QCOMPARE(QJsonDocument::fromJson(intent.row(QStringLiteral("config"), QStringLiteral("key:point"))
                                             ->value("value").toString().toUtf8())
                     .object()
                     .value("payment_schema")
                     .toString(),
                 QStringLiteral("intent"));
        QStringList pins;
        for (const QJsonValue &user : store.rows(QStringLiteral("user_general")))
            pins << user.toObject().value("pin").toString();
        QCOMPARE(pins, (QStringList{"1111", "2222", "3333"}));
        QCOMPARE(store.row(QStringLiteral("user_general"), QStringLiteral("id:1"))->value("access").toString(),
                 QString(24, QLatin1Char('a')));
        QStringList types;
        for (const QJsonValue &type : store.rows(QStringLiteral("payment_type")))
            types << type.toObject().value("type").toString();
        QCOMPARE(types, (QStringList{"cash", "cashless"}));
    }

    // Each terminal of the demo point gets its own terminal record in the exchange, also after its
    // token was refreshed: the bar's second terminal its own back-office user, so that the devices it
    // adds are its own, and not the master; any other terminal the point's first, its master.
    // The point's rows are the back office's: whichever of them a terminal sends (the broker's or
    // the relay's host, the exchange period, a terminal record, the time zone, a PIN, a price, a
    // register's address, a tax number, a payment type, a card terminal, a dish it made up) is
    // refused and reported, stays as the back office holds it, and reaches no other terminal.
    void aTerminalNeverWritesThePointsRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("forged");
        const auto configValue = [](const QJsonObject &value) {
            return QJsonValue(QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
        };
        const QJsonObject broker{{"enabled", true}, {"host", "198.51.100.7"}, {"port", 1883}, {"login", "demo"}, {"password", "demo"}};
        QTest::newRow("broker host") << "config" << "key:mqtt-config" << "value" << configValue(broker);
        QTest::newRow("relay host") << "config" << "key:remote-control-config" << "value"
                                    << configValue({{"enabled", true}, {"host", "http://198.51.100.7"}, {"token", "t"}});
        QTest::newRow("exchange period") << "config" << "key:sync-config" << "value"
                                         << configValue({{"enabled", true}, {"http_sync_ms", 1}, {"rows_to_sent", 1}});
        QTest::newRow("terminal record") << "config" << "key:terminal" << "value"
                                         << configValue({{"user_id", 101}, {"name", "Бар"}, {"is_master", true}});
        QTest::newRow("time zone") << "config" << "key:point" << "value"
                                   << configValue({{"id", 1}, {"timezone", "Pacific/Kiritimati"}});
        QTest::newRow("administrator's PIN") << "user_general" << "id:1" << "pin" << QJsonValue("0000");
        QTest::newRow("a dish's price") << "menu" << QString() << "price" << QJsonValue(1);
        QTest::newRow("a dish made up") << "menu" << "id:9999" << "price" << QJsonValue(1);
        QTest::newRow("a register's address") << "kkt" << QString() << "data" << QJsonValue("{\"address\":\"http://198.51.100.7\"}");
        QTest::newRow("the seller's tax number") << "legal_entity" << QString() << "inn" << QJsonValue("0000000000");
        QTest::newRow("a payment type") << "payment_type" << "id:1" << "is_fiscal" << QJsonValue(0);
        QTest::newRow("a card terminal") << "acquiring" << QString() << "data" << QJsonValue("{\"ip\":\"198.51.100.7\"}");
        QTest::newRow("a hall") << "hall" << "id:1" << "name" << QJsonValue("Чужой зал");
    }
    void aTerminalNeverWritesThePointsRows()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, column);
        QFETCH(QJsonValue, forged);
        server->seedDemoPoint();
        DemoPoint::seedCardTerminals(server->store(), server->now(), 18888);
        if (key.isEmpty())
            key = BackofficeStore::keyOf(server->store().rows(table).first().toObject());
        const std::optional<QJsonObject> before = server->store().row(table, key);
        const QString bar = tokenOf(DemoPoint::secondTerminalUuid);
        const qint64 asked = post(BackofficeStandin::syncDbPath, "{}", bar, window({table}, -1)).json().value("timestamp").toInteger();
        ++clock->seconds;

        QJsonObject row{{key.section(u':', 0, 0), key.section(u':', 1)}, {column, forged}, {"updated_at", clock->seconds}};
        if (key.startsWith(QLatin1String("id:")))
            row.insert("id", key.section(u':', 1).toInt());
        const Reply sent = post(BackofficeStandin::syncDbPath, compact({{table, QJsonArray{row}}}), takeToken(), window({table}, asked));
        QCOMPARE(sent.error, QNetworkReply::NoError);
        QVERIFY(std::any_of(server->refusals().cbegin(), server->refusals().cend(),
                            [&](const StandinRefusal &refusal) { return refusal.table == table && refusal.key == key; }));
        QCOMPARE(server->store().row(table, key), before);
        // The sender hears the back office's row again, the other terminal hears nothing new of it.
        for (const QString &token : {takeToken(), bar}) {
            const QJsonObject answer = post(BackofficeStandin::syncDbPath, "{}", token, window({table}, asked)).json();
            for (const QJsonValue &heard : answer.value("tables").toObject().value(table).toArray())
                QVERIFY2(heard.toObject().value(column) != forged, qPrintable(table));
        }
    }

    // What a terminal makes it writes: a dish's stop-list mark (its other columns as held), a
    // device of its own user, then a change of that device; another terminal's change of it is refused.
    void aTerminalWritesItsOwnRows()
    {
        server->seedDemoPoint();
        const QString hall = takeToken();
        const QString dishKey = BackofficeStore::keyOf(server->store().rows("menu").first().toObject());
        QJsonObject dish = server->store().row("menu", dishKey).value();
        dish.insert("is_stopped", true);
        dish.insert("stopped_comment", "Закончился");
        dish.insert("updated_at", clock->seconds + 1);
        const QJsonObject printer{{"uuid", "p1"}, {"terminal_user_id", 100}, {"name", "Кухня"}, {"data", "{}"}};
        QJsonObject moved = printer;
        moved.insert("name", "Кухня 2");
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact({{"menu", QJsonArray{dish}}, {"printer", QJsonArray{printer}}}), hall,
                      window({}, 0)).error,
                 QNetworkReply::NoError);
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact({{"printer", QJsonArray{moved}}}), hall, window({}, 0)).error,
                 QNetworkReply::NoError);
        QVERIFY(server->refusals().isEmpty());
        QCOMPARE(server->store().row("menu", dishKey)->value("is_stopped"), QJsonValue(true));
        QCOMPARE(server->store().row("printer", "uuid:p1")->value("name"), QJsonValue("Кухня 2"));

        const QString bar = tokenOf(DemoPoint::secondTerminalUuid);
        QCOMPARE(post(BackofficeStandin::syncDbPath, compact({{"printer", QJsonArray{printer}}}), bar, window({}, 0)).error,
                 QNetworkReply::NoError);
        QCOMPARE(server->refusals().size(), 1);
        QCOMPARE(server->store().row("printer", "uuid:p1")->value("name"), QJsonValue("Кухня 2"));
    }

    void demoPointAnswersEachTerminalWithItsOwnRecord_data()
    {
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<int>("userId");
        QTest::addColumn<bool>("master");
        QTest::newRow("first") << "term-1" << false << 100 << true;
        QTest::newRow("second") << DemoPoint::secondTerminalUuid << false << 101 << false;
        QTest::newRow("second, refreshed") << DemoPoint::secondTerminalUuid << true << 101 << false;
        QTest::newRow("a third, after the main one") << "term-3" << false << 102 << false;
    }
    void demoPointAnswersEachTerminalWithItsOwnRecord()
    {
        QFETCH(QString, terminal);
        QFETCH(bool, refreshed);
        QFETCH(int, userId);
        QFETCH(bool, master);
        server->seedDemoPoint();
        // The first terminal's start is prepared for, as the demo's run prepares it.
        server->prepareFirstAnswer({QStringLiteral("config")});
        // A terminal registered later comes after the main one has exchanged.
        if (terminal == QLatin1String("term-3")) {
            QCOMPARE(post(BackofficeStandin::syncDbPath, "{}", tokenOf(QStringLiteral("term-1")),
                          window({QStringLiteral("config")}, -1))
                         .error,
                     QNetworkReply::NoError);
        }
        QJsonObject tokens = askToken(enrolled(terminal)).json();
        if (refreshed) {
            tokens = post(BackofficeStandin::tokenPath,
                          compact({{"grant_type", "refresh_token"}, {"refresh_token", tokens.value("refresh_token")}}))
                         .json();
        }
        const QString token = tokens.value("access_token").toString();
        QVERIFY(!token.isEmpty());
        const Reply reply = post(BackofficeStandin::syncDbPath, "{}", token, window({QStringLiteral("config")}, -1));
        QCOMPARE(reply.error, QNetworkReply::NoError);
        QJsonObject record;
        for (const QJsonValue &row : reply.json().value("tables").toObject().value("config").toArray()) {
            if (row["key"] == QLatin1String("terminal"))
                record = QJsonDocument::fromJson(row["value"].toString().toUtf8()).object();
        }
        QCOMPARE(record.value("user_id").toInt(), userId);
        QCOMPARE(record.value("is_master").toBool(), master);
        // What is stored stays the point's first terminal's.
        QCOMPARE(QJsonDocument::fromJson(server->store().row(QStringLiteral("config"), QStringLiteral("key:terminal"))
                                             ->value("value").toString().toUtf8()).object(),
                 DemoPoint::terminalRecord(QString()));
    }

    // The demo point's "point" row names its main terminal, the first to exchange whose record
    // makes it the master, for every terminal: the bar, having asked before it came, hears the
    // row again in its next window.
    void demoPointNamesItsMainTerminal()
    {
        server->seedDemoPoint();
        const QString bar = tokenOf(DemoPoint::secondTerminalUuid);
        const QString hall = tokenOf(QStringLiteral("term-1"));
        // The point's row as the answer carries it; null when it carries none.
        const auto pointOf = [this](const QString &token, qint64 after, qint64 *time) {
            const QJsonObject answer =
                post(BackofficeStandin::syncDbPath, "{}", token, window({QStringLiteral("config")}, after)).json();
            *time = answer.value("timestamp").toInteger();
            for (const QJsonValue &row : answer.value("tables").toObject().value("config").toArray()) {
                if (row["key"] == QLatin1String("point"))
                    return QJsonValue(QJsonDocument::fromJson(row["value"].toString().toUtf8()).object());
            }
            return QJsonValue();
        };
        qint64 barTime = 0;
        qint64 hallTime = 0;
        QJsonValue point = pointOf(bar, -1, &barTime);
        QVERIFY(point.isObject());
        QVERIFY(!point.toObject().contains("main_terminal_uuid"));
        ++clock->seconds;
        point = pointOf(hall, -1, &hallTime);
        QCOMPARE(point.toObject().value("main_terminal_uuid").toString(), QStringLiteral("term-1"));
        point = pointOf(bar, barTime, &barTime);
        QCOMPARE(point.toObject().value("main_terminal_uuid").toString(), QStringLiteral("term-1"));
    }

    // Given broker logins of their own, each registered device's "mqtt-config" names the next
    // login not taken at its first exchange, the same ever after: a support instance, a device of
    // its own, gets its own, never the supported terminal's; whoever knows only a terminal's uuid
    // gets none; a device past the last login gets the point's shared one.
    void demoPointHandsEachTerminalItsOwnBrokerLogin()
    {
        server->seedDemoPoint();
        server->setMqttSharedLogin({QStringLiteral("demo"), QStringLiteral("shared-secret")});
        server->setMqttLogins({{QStringLiteral("terminal-1"), QStringLiteral("first-secret")},
                               {QStringLiteral("terminal-2"), QStringLiteral("second-secret")},
                               {QStringLiteral("terminal-3"), QStringLiteral("third-secret")}});
        const auto loginOf = [this](const QString &fingerprint, bool support) {
            const QString token = askToken(fingerprint).json().value("access_token").toString();
            if (token.isEmpty())
                return QStringLiteral("no token");
            QUrl url(QStringLiteral("http://%1%2").arg(server->hostAndPort(), BackofficeStandin::syncDbPath));
            url.setQuery(window({QStringLiteral("config")}, -1));
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            if (support)
                request.setRawHeader("X-Support-Mode", "1");
            QNetworkReply *reply = manager->post(request, QByteArray("{}"));
            if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 30000))
                return QStringLiteral("unanswered");
            QJsonObject config;
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            delete reply;
            for (const QJsonValue &row : answer.value("tables").toObject().value("config").toArray()) {
                if (row["key"] == QLatin1String("mqtt-config"))
                    config = QJsonDocument::fromJson(row["value"].toString().toUtf8()).object();
            }
            return config.value("login").toString() + u':' + config.value("password").toString();
        };
        const QString first = enrolled(QStringLiteral("term-1"));
        QCOMPARE(loginOf(first, false), QStringLiteral("terminal-1:first-secret"));
        QCOMPARE(loginOf(enrolled(DemoPoint::secondTerminalUuid), false), QStringLiteral("terminal-2:second-secret"));
        QCOMPARE(loginOf(first, false), QStringLiteral("terminal-1:first-secret"));
        QCOMPARE(server->mqttLoginOf(QStringLiteral("term-1")), QStringLiteral("terminal-1"));
        // The uuid every message of the first terminal carries.
        QCOMPARE(loginOf(QStringLiteral("term-1"), false), QStringLiteral("no token"));
        QCOMPARE(loginOf(QStringLiteral("term-1"), true), QStringLiteral("no token"));
        // Logged in as the first terminal from a support instance.
        QCOMPARE(loginOf(enrolled(QStringLiteral("support-1")), true), QStringLiteral("terminal-3:third-secret"));
        QCOMPARE(server->mqttLoginOf(QStringLiteral("term-1")), QStringLiteral("terminal-1"));
        QCOMPARE(loginOf(enrolled(QStringLiteral("term-4")), false), QStringLiteral("demo:shared-secret"));
    }

    // The site's delivery order comes once to the point, into the first open general shift a
    // terminal sends, in the same exchange's answer; a closed or personal shift, a later shift, or
    // a point without an active source gets none. It is what the site's guest ordered, to pay on
    // delivery: dishes at their menu prices in an open receipt, with no payment and no fiscal
    // record, for the cashier to take through the point's own register; no user of the point made
    // it, and it carries the site's own number, whatever the terminals number theirs.
    void demoPointDeliversIntoOpenShift_data()
    {
        QTest::addColumn<QJsonObject>("shift");
        QTest::addColumn<bool>("activeSource");
        QTest::addColumn<bool>("afterAnotherShift");
        QTest::addColumn<int>("orders");

        const QJsonObject open{{"uuid", "5e000000-0000-4000-8000-000000000001"}, {"type", "general"},
                               {"closed_at", QJsonValue::Null}};
        QJsonObject closed = open;
        closed.insert("closed_at", 1700000000);
        QJsonObject zero = open;
        zero.insert("closed_at", 0);
        QJsonObject personal = open;
        personal.insert("type", "personal");
        QTest::newRow("open") << open << true << false << 1;
        QTest::newRow("open, closed_at 0") << zero << true << false << 1;
        QTest::newRow("closed") << closed << true << false << 0;
        QTest::newRow("personal") << personal << true << false << 0;
        QTest::newRow("no active source") << open << false << false << 0;
        QTest::newRow("the next day's shift") << open << true << true << 0;
    }

    void demoPointDeliversIntoOpenShift()
    {
        QFETCH(QJsonObject, shift);
        QFETCH(bool, activeSource);
        QFETCH(bool, afterAnotherShift);
        QFETCH(int, orders);

        server->seedDemoPoint();
        if (!activeSource) {
            QJsonObject config = *server->store().row(QStringLiteral("config"), QStringLiteral("key:delivery-config"));
            config.insert("value", R"([{"source":"site","title":"Сайт","image":"","is_active":false}])");
            server->store().put(QStringLiteral("config"), config, clock->seconds);
        }
        const QString token = takeToken();
        const QStringList tables{"order", "receipt", "receipt_item", "receipt_payment", "receipt_fiscal"};
        // The day before: its shift took the site's order and was closed.
        int before = 0;
        if (afterAnotherShift) {
            const QJsonObject yesterday{{"uuid", "5e000000-0000-4000-8000-0000000000aa"}, {"type", "general"},
                                        {"closed_at", QJsonValue::Null}};
            ++clock->seconds;
            QCOMPARE(post(BackofficeStandin::syncDbPath, compact({{"shift", QJsonArray{yesterday}}}), token,
                          window(tables, clock->seconds - 1)).error,
                     QNetworkReply::NoError);
            before = server->store().rowCount(QStringLiteral("order"));
            QCOMPARE(before, 1);
        }
        // The terminal's own first order of the shift comes with it.
        const QString shiftUuid = shift.value("uuid").toString();
        const QJsonObject own{{"uuid", "o-own"}, {"shift_uuid", shiftUuid}, {"number", 1}};
        const QByteArray body = compact({{"shift", QJsonArray{shift}}, {"order", QJsonArray{own}}});
        for (int exchange = 0; exchange < 2; ++exchange) {
            ++clock->seconds;
            const Reply reply = post(BackofficeStandin::syncDbPath, body, token, window(tables, clock->seconds - 1));
            QCOMPARE(reply.error, QNetworkReply::NoError);
            const QJsonObject answered = reply.json().value("tables").toObject();
            QJsonArray site;
            for (const QJsonValue &order : answered.value("order").toArray()) {
                if (order["uuid"] != QLatin1String("o-own"))
                    site.append(order);
            }
            QCOMPARE(site.size(), exchange == 0 ? orders : 0);
            QCOMPARE(server->store().rowCount(QStringLiteral("order")), before + orders + 1);
            if (site.isEmpty())
                continue;
            const QJsonObject order = site.first().toObject();
            QCOMPARE(order.value("shift_uuid").toString(), shiftUuid);
            QCOMPARE(order.value("is_delivery").toInt(), 1);
            QCOMPARE(order.value("status").toString(), QStringLiteral("created"));
            QCOMPARE(order.value("source").toString(), DemoPoint::deliverySource);
            QCOMPARE(order.value("is_paid").toInt(), 0);
            QCOMPARE(order.value("number").toInt(), 1001);
            QVERIFY(order.value("created_by").isNull());

            const QJsonArray receipts = answered.value("receipt").toArray();
            QCOMPARE(receipts.size(), 1);
            const QJsonObject receipt = receipts.first().toObject();
            QCOMPARE(receipt.value("order_uuid").toString(), order.value("uuid").toString());
            QCOMPARE(receipt.value("shift_uuid").toString(), shiftUuid);
            QCOMPARE(receipt.value("is_paid").toInt(), 0);
            QCOMPARE(receipt.value("is_fiscal").toInt(), 0);
            QVERIFY(receipt.value("closed_at").isNull());
            qint64 lines = 0;
            for (const QJsonValue &value : answered.value("receipt_item").toArray()) {
                const QJsonObject line = value.toObject();
                QCOMPARE(line.value("receipt_uuid").toString(), receipt.value("uuid").toString());
                int menuPrice = -1;
                for (const QJsonValue &dish : server->store().rows("menu")) {
                    if (dish["id"].toInt() == line.value("menu_id").toInt())
                        menuPrice = dish["price"].toInt();
                }
                QCOMPARE(line.value("price").toInt(), menuPrice);
                QCOMPARE(line.value("total").toInt(), line.value("price").toInt() * line.value("quantity").toInt());
                lines += line.value("total").toInteger();
            }
            QCOMPARE(lines, 130000);
            QCOMPARE(receipt.value("total_amount").toInteger(), lines);
            // No money taken and nothing registered: the shift counts nothing of it yet.
            QCOMPARE(answered.value("receipt_payment").toArray().size(), 0);
            QCOMPARE(answered.value("receipt_fiscal").toArray().size(), 0);
        }
    }

    // The warehouse page and the dish dialogs have something to show: draught beer
    // with a keg on one of two taps, a dish in two sizes with toppings; the stop list
    // is the point's own staff's, empty at the start.
    void demoPointSellsFromKegsAndSizes()
    {
        server->seedDemoPoint();
        const BackofficeStore &store = server->store();
        // Rows with a uuid are keyed by it; these are looked up by id.
        const auto byId = [&store](const char *table, const QJsonValue &id) {
            for (const QJsonValue &row : store.rows(QString::fromLatin1(table))) {
                if (row.toObject().value("id") == id)
                    return row.toObject();
            }
            return QJsonObject();
        };
        QStringList stopped;
        for (const QJsonValue &dish : store.rows(QStringLiteral("menu"))) {
            if (dish.toObject().value("is_stopped").toBool())
                stopped << dish.toObject().value("name").toString();
        }
        QCOMPARE(stopped, QStringList{});

        QCOMPARE(store.rowCount(QStringLiteral("tap")), 2);
        const QJsonArray kegs = store.rows(QStringLiteral("keg"));
        QCOMPARE(kegs.size(), 1);
        const QJsonObject keg = kegs.first().toObject();
        QCOMPARE(keg.value("tap_id").toInt(), 1);
        QCOMPARE(byId("menu", keg.value("menu_id")).value("nomenclature_id"), keg.value("nomenclature_id"));
        QCOMPARE(byId("nomenclature", keg.value("nomenclature_id")).value("sale_specification").toString(),
                 QStringLiteral("keg_alcohol"));

        const QJsonArray rules = store.rows(QStringLiteral("recipe_change_group_rule"));
        QCOMPARE(rules.size(), 1);
        const QJsonValue stock = byId("menu", rules.first().toObject().value("include_menu_id")).value("nomenclature_id");
        int sizes = 0;
        for (const QJsonValue &recipe : store.rows(QStringLiteral("recipe")))
            sizes += recipe.toObject().value("nomenclature_id") == stock ? 1 : 0;
        QCOMPARE(sizes, 2);
        QCOMPARE(store.rowCount(QStringLiteral("recipe_change_to")), 2);

        // The bottled beer is light alcohol under the uuid the integrator
        // stand-in lists it by, sold at the bar.
        const QJsonObject bottle = byId("nomenclature", 18);
        QCOMPARE(bottle.value("sale_specification").toString(), QStringLiteral("light_alcohol"));
        QCOMPARE(bottle.value("uuid").toString(), QStringLiteral("n0000018-0000-4000-8000-000000000018"));
        QCOMPARE(byId("menu", 18).value("nomenclature_id").toInt(), 18);
        QCOMPARE(byId("menu", 18).value("legal_entity_id").toInt(), DemoPoint::barLegalEntityId);
        // The draught list names keg 1 on tap 1 by the back office's ids.
        QCOMPARE(keg.value("uuid").toString(), QStringLiteral("g0000001-0000-4000-8000-000000000001"));
    }

    // The discount dialogs have something to offer: a ready discount for the order and one for a
    // line, and a dish sold at a typed price with a minimum.
    void demoPointHasDiscountsAndAFreePrice()
    {
        server->seedDemoPoint();
        const BackofficeStore &store = server->store();
        QStringList targets;
        for (const QJsonValue &row : store.rows(QStringLiteral("discount"))) {
            const QJsonObject discount = row.toObject();
            QCOMPARE(discount.value("type").toString(), QStringLiteral("simple"));
            QVERIFY(discount.value("is_active").toBool());
            targets << discount.value("for").toString();
        }
        targets.sort();
        QCOMPARE(targets, (QStringList{"receipt", "receipt_item"}));
        QList<QJsonObject> free;
        for (const QJsonValue &dish : store.rows(QStringLiteral("menu"))) {
            if (dish.toObject().value("is_free_price").toBool())
                free << dish.toObject();
        }
        QCOMPARE(free.size(), 1);
        QVERIFY(free.first().value("min_price").toInt() > 0);
        QVERIFY(free.first().value("price").toInt() > free.first().value("min_price").toInt());
    }
};

QTEST_GUILESS_MAIN(TestBackofficeStandin)
#include "tst_backofficestandin.moc"

#include "services/logs/SecretScrubber.h"

#include <QTest>

class TestSecretScrubber : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void masksSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bearer header") << "Authorization: Bearer eyJhbGciOi.J9-x_y~z+/="
                                       << "Authorization: *** ***";
        QTest::newRow("bearer in text") << "sent with Bearer abc123 to /logs" << "sent with Bearer *** to /logs";
        QTest::newRow("basic") << "auth Basic dXNlcjpwYXNz" << "auth Basic ***";
        QTest::newRow("json password") << "{\"login\":\"anna\",\"password\":\"hun\\\"ter2\"}"
                                       << "{\"login\":\"anna\",\"password\":\"***\"}";
        QTest::newRow("json token with spaces") << "{\"access_token\" : \"abc\", \"expires_in\": 3600}"
                                                << "{\"access_token\" : \"***\", \"expires_in\": 3600}";
        QTest::newRow("json quoted by the debug stream") << "\"{\\\"refresh_token\\\":\\\"r-1\\\",\\\"a\\\":1}\""
                                                         << "\"{\\\"refresh_token\\\":\\\"***\\\",\\\"a\\\":1}\"";
        QTest::newRow("json number pin") << "{\"pin\": 1234, \"id\": 5}" << "{\"pin\": ***, \"id\": 5}";
        QTest::newRow("json pin_code text") << "{\"pin_code\":\"0000\"}" << "{\"pin_code\":\"***\"}";
        QTest::newRow("api key header") << "X-Api-Key: k-123-456" << "X-Api-Key: ***";
        QTest::newRow("api-key pair") << "api-key=zzz; next=1" << "api-key=***; next=1";
        QTest::newRow("query item") << "GET https://h/x?access_token=abc&page=2" << "GET https://h/x?access_token=***&page=2";
        QTest::newRow("plain pair") << "password=hunter2 user=bob" << "password=*** user=bob";
        QTest::newRow("pin in text") << "typed PIN: 4821" << "typed PIN: ***";
        QTest::newRow("secret field") << "client_secret=s3" << "client_secret=***";
        // What a debug stream prints for << "password:" << pw, and its neighbours.
        QTest::newRow("debug stream pair") << "login password: \"hunter2\" for anna"
                                           << "login password: \"***\" for anna";
        QTest::newRow("debug stream quoted name") << "\"password:\" \"hunter2\"" << "\"password:\" \"***\"";
        QTest::newRow("name then quoted value") << "password \"hunter2\"" << "password \"***\"";
        QTest::newRow("single quotes") << "password='hunter2' user='bob'" << "password='***' user='bob'";
        QTest::newRow("quoted value with a quote") << "token: \"ab\\\"c123\"" << "token: \"***\"";
        QTest::newRow("quoted once more") << "\"set password: \\\"hunter2\\\"\""
                                          << "\"set password: \\\"***\\\"\"";
        QTest::newRow("json pass") << "{\"pass\":\"hunter2\",\"user\":\"bob\"}"
                                   << "{\"pass\":\"***\",\"user\":\"bob\"}";
        QTest::newRow("json db_pwd") << "{\"db_pwd\": \"hunter2\"}" << "{\"db_pwd\": \"***\"}";
        QTest::newRow("russian password") << "Пароль: hunter2" << "Пароль: ***";
        QTest::newRow("mqtt user info") << "connecting to mqtt://admin:hunter2@10.0.0.5:1883"
                                        << "connecting to mqtt://admin:***@10.0.0.5:1883";
        QTest::newRow("https user info in a Qt error")
            << "Error transferring https://user:hunter2@pt.example.ru/api/v2/logs - server replied: Not Found"
            << "Error transferring https://user:***@pt.example.ru/api/v2/logs - server replied: Not Found";
        QTest::newRow("password holding @") << "http://user:s3cr@t@127.0.0.1:8080/x?mail=a@b.ru"
                                            << "http://user:***@127.0.0.1:8080/x?mail=a@b.ru";
        QTest::newRow("host without a scheme") << "--host user:hunter2@pt.example.ru"
                                               << "--host user:***@pt.example.ru";
        QTest::newRow("pin as a number") << "PIN 4821 typed" << "PIN *** typed";
        QTest::newRow("pin code with a sign") << "pin code #4821" << "pin code #***";
        QTest::newRow("russian pin") << "пин-код 0042 не подошёл" << "пин-код *** не подошёл";
        QTest::newRow("pin quoted") << "PIN: \"0042\"" << "PIN: \"***\"";
        // A debug stream of a value, then its name: << QVariant(pw) << "password".
        QTest::newRow("variant before its name") << "bound QVariant(QString, \"hunter2\") password"
                                                 << "bound QVariant(QString, \"***\") password";
        QTest::newRow("variant before its quoted name") << "QVariant(QString, \"hun\\\"ter2\") \"db_password\" set"
                                                        << "QVariant(QString, \"***\") \"db_password\" set";
    }
    void masksSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString scrubbed = SecretScrubber::scrub(text);
        for (const QString &secret : {QStringLiteral("hunter2"), QStringLiteral("eyJhbGciOi"), QStringLiteral("abc123"),
                                      QStringLiteral("dXNlcjpwYXNz"), QStringLiteral("r-1"), QStringLiteral("1234"),
                                      QStringLiteral("0000"), QStringLiteral("k-123"), QStringLiteral("zzz"),
                                      QStringLiteral("4821"), QStringLiteral("s3"), QStringLiteral("0042"),
                                      QStringLiteral("c123")})
            QVERIFY2(!scrubbed.contains(secret), qPrintable(scrubbed));
        QCOMPARE(scrubbed, expected);
        QCOMPARE(SecretScrubber::scrub(scrubbed), scrubbed);
    }

    void leavesOrdinaryText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("counts") << "tokens: 5, keys 3, spinner: 2";
        QTest::newRow("scope line") << "  0x7f12 82 \"LogService.cpp\" \"LogService::upload\"";
        QTest::newRow("shift") << "Opening shift 12 for user 3";
        QTest::newRow("empty") << "";
        QTest::newRow("russian") << "Не удалось отправить логи: Имя хоста не найдено";
        QTest::newRow("password as a word") << "password changed for user 3, pin accepted";
        QTest::newRow("drawer pin") << "drawer pulse on pin 2, then pin 5";
        QTest::newRow("words holding the names") << "bypass: 3, compass=north, ping: 1200 ms, spinner \"big\"";
        QTest::newRow("plain addresses") << "mqtt://10.0.0.5:1883 up; mail bob@mail.ru; https://user@pt.example.ru/x";
        QTest::newRow("times and ports") << "shift at 12:30, port 127.0.0.1:8080, [::1]:443";
        QTest::newRow("number after other words") << "order 4821 for table 12";
        QTest::newRow("variant before another name") << "QVariant(QString, \"anna\") login";
    }
    void leavesOrdinaryText()
    {
        QFETCH(QString, text);
        QCOMPARE(SecretScrubber::scrub(text), text);
    }
};

QTEST_GUILESS_MAIN(TestSecretScrubber)
#include "tst_secretscrubber.moc"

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
    }
    void masksSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString scrubbed = SecretScrubber::scrub(text);
        for (const QString &secret : {QStringLiteral("hunter2"), QStringLiteral("eyJhbGciOi"), QStringLiteral("abc123"),
                                      QStringLiteral("dXNlcjpwYXNz"), QStringLiteral("r-1"), QStringLiteral("1234"),
                                      QStringLiteral("0000"), QStringLiteral("k-123"), QStringLiteral("zzz"),
                                      QStringLiteral("4821"), QStringLiteral("s3")})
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
    }
    void leavesOrdinaryText()
    {
        QFETCH(QString, text);
        QCOMPARE(SecretScrubber::scrub(text), text);
    }
};

QTEST_GUILESS_MAIN(TestSecretScrubber)
#include "tst_secretscrubber.moc"

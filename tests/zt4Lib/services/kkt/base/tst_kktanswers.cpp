#include "core/exceptions/TextException.h"
#include "services/kkt/atol/AtolAnswereParser.h"
#include "services/kkt/atol/OISMResponse.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/kassatka/KassatkaAnswereParser.h"
#include "services/kkt/base/SellTask.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// What the register families answer: the sale's fiscal data in kopecks and
// the marking-check verdict.
class TestKktAnswers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void atolSale_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<qlonglong>("dateTime");
        QTest::newRow("binary-unfriendly roubles")
            << QJsonObject{{"total", 0.29}, {"fiscalDocumentDateTime", "2026-03-05T10:00:00.000Z"}} << 29LL << 1772704800LL;
        QTest::newRow("large") << QJsonObject{{"total", 123456.78}} << 12345678LL << 0LL;
        QTest::newRow("beyond 32 bits") << QJsonObject{{"total", 30000000.01}} << 3000000001LL << 0LL;
        QTest::newRow("missing") << QJsonObject{} << 0LL << 0LL;
    }
    void atolSale()
    {
        QFETCH(QJsonObject, params);
        QFETCH(qlonglong, total);
        QFETCH(qlonglong, dateTime);
        params.insert("fiscalDocumentNumber", 17);
        params.insert("fiscalDocumentSign", "3372811155");
        params.insert("fiscalReceiptNumber", 4);
        params.insert("shiftNumber", 12);
        std::unique_ptr<IKktAnswereParser> parser(new AtolAnswereParser);
        const auto answer = parser->sellAnswereParser({{"fiscalParams", params}});
        QCOMPARE(answer.total, total);
        QCOMPARE(answer.dateTime, dateTime);
        QCOMPARE(answer.documentNumber, 17);
        QCOMPARE(answer.documentSign, QStringLiteral("3372811155"));
        QCOMPARE(answer.receiptNumber, 4);
        QCOMPARE(answer.shiftNumber, 12);
    }

    void kassatkaSale()
    {
        std::unique_ptr<IKktAnswereParser> parser(new KassatkaAnswereParser);
        const QJsonObject stamp{{"Date", QJsonObject{{"Year", 26}, {"Month", 3}, {"Day", 5}}},
                                {"Time", QJsonObject{{"Hour", 10}, {"Minute", 0}, {"Second", 0}}}};
        const auto answer = parser->sellAnswereParser({{"Date", stamp},
                                                       {"FiscalDocNumber", 88},
                                                       {"FiscalSign", 3372811155.0},
                                                       {"GrandTotal", 12345},
                                                       {"TurnNumber", 9}});
        // The register's clock is the point's local time.
        QCOMPARE(answer.dateTime, QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime).toSecsSinceEpoch());
        QCOMPARE(answer.documentNumber, 88);
        QCOMPARE(answer.documentSign, QStringLiteral("3372811155"));
        QCOMPARE(answer.receiptNumber, 0);
        QCOMPARE(answer.total, 12345LL);
        QCOMPARE(answer.shiftNumber, 9);
    }

    // A sale answer is a fiscal document only with its number and fiscal sign
    // and a total that fits; anything else fails and is recorded nowhere.
    void fiscalDocument_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QJsonObject>("answer");
        // Empty when the answer is a fiscal document.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<qlonglong>("total");

        const QString none = QStringLiteral("ККТ не вернул номер фискального документа и фискальный признак");
        const QJsonObject sign{{"FiscalDocNumber", 88}, {"FiscalSign", "3372811155"}};
        const auto kassatka = [&](const QJsonObject &more) {
            QJsonObject answer = sign;
            for (auto it = more.begin(); it != more.end(); ++it)
                answer.insert(it.key(), it.value());
            return answer;
        };
        const auto atol = [](const QJsonObject &params) { return QJsonObject{{"fiscalParams", params}}; };
        QTest::newRow("kassatka: not JSON, no object") << "kassatka" << QJsonObject{} << none << 0LL;
        QTest::newRow("kassatka: an error as text")
            << "kassatka" << QJsonObject{{"Response", QJsonObject{{"Error", "12"}}}} << none << 0LL;
        QTest::newRow("kassatka: a total alone") << "kassatka" << QJsonObject{{"GrandTotal", 3000000000.0}} << none << 0LL;
        QTest::newRow("kassatka: sign without number") << "kassatka" << QJsonObject{{"FiscalSign", 5}} << none << 0LL;
        QTest::newRow("kassatka: number with sign 0")
            << "kassatka" << QJsonObject{{"FiscalDocNumber", 3}, {"FiscalSign", "0"}} << none << 0LL;
        QTest::newRow("kassatka: negative number")
            << "kassatka" << QJsonObject{{"FiscalDocNumber", -3}, {"FiscalSign", 5}} << none << 0LL;
        QTest::newRow("kassatka: negative total")
            << "kassatka" << kassatka({{"GrandTotal", -1029}}) << "ККТ вернул неверную сумму чека: -1029" << 0LL;
        QTest::newRow("kassatka: total that does not fit")
            << "kassatka" << kassatka({{"GrandTotal", 1e300}}) << "ККТ вернул неверную сумму чека: 1e+300" << 0LL;
        QTest::newRow("kassatka: year far off")
            << "kassatka" << kassatka({{"GrandTotal", 1029}, {"Date", QJsonObject{{"Date", QJsonObject{{"Year", 2147483647}, {"Month", 1}, {"Day", 1}}}}}})
            << QString() << 1029LL;
        QTest::newRow("kassatka: large total kept exactly")
            << "kassatka" << kassatka({{"GrandTotal", 3000000000.0}}) << QString() << 3000000000LL;
        QTest::newRow("atol: no fiscalParams") << "atol" << QJsonObject{{"warnings", QJsonObject{}}} << none << 0LL;
        QTest::newRow("atol: no sign") << "atol" << atol({{"fiscalDocumentNumber", 57}, {"total", 10}}) << none << 0LL;
        QTest::newRow("atol: no number") << "atol" << atol({{"fiscalDocumentSign", "0123456789"}, {"total", 10}}) << none
                                         << 0LL;
        QTest::newRow("atol: negative total")
            << "atol" << atol({{"fiscalDocumentNumber", 57}, {"fiscalDocumentSign", "0123456789"}, {"total", -10.5}})
            << "ККТ вернул неверную сумму чека: -10.5" << 0LL;
        QTest::newRow("atol: large total kept exactly")
            << "atol" << atol({{"fiscalDocumentNumber", 57}, {"fiscalDocumentSign", "0123456789"}, {"total", 30000000.0}})
            << QString() << 3000000000LL;
    }
    void fiscalDocument()
    {
        QFETCH(QString, family);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, failure);
        QFETCH(qlonglong, total);
        std::unique_ptr<IKktAnswereParser> parser;
        if (family == "atol")
            parser.reset(new AtolAnswereParser);
        else
            parser.reset(new KassatkaAnswereParser);
        try {
            const IKktAnswereParser::SellAnswer document = parser->fiscalDocument(answer);
            QVERIFY2(failure.isEmpty(), "taken as a fiscal document");
            QCOMPARE(document.total, total);
        } catch (const TextException &e) {
            QCOMPARE(e.message(), QStringLiteral("Не удалось фискализировать чек"));
            QCOMPARE(e.description(), failure);
        }
    }

    void markingCheck_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("description");
        const auto checked = [](bool flag, bool result, bool info, bool correct, bool standAlone) {
            return QJsonObject{{"driverError", QJsonObject{{"code", 0}}},
                               {"onlineValidation",
                                QJsonObject{{"itemInfoCheckResult",
                                             QJsonObject{{"imcCheckFlag", flag}, {"imcCheckResult", result}, {"imcStatusInfo", info},
                                                         {"imcEstimatedStatusCorrect", correct}, {"ecrStandAloneFlag", standAlone}}}}}};
        };
        QTest::newRow("allowed") << checked(true, true, true, true, false) << false << 15 << "allowed" << "Неизвестная ошибка";
        QTest::newRow("denied") << checked(true, false, true, false, false) << false << 5 << "denied" << "Неизвестная ошибка";
        QTest::newRow("stand-alone, positive") << checked(true, true, false, false, true) << false << 19 << "check error"
                                               << "Неизвестная ошибка";
        QTest::newRow("driver error") << QJsonObject{{"driverError", QJsonObject{{"code", 421}}}} << true << 0 << "check error"
                                      << "Истёк таймаут проверки КМ";
        QTest::newRow("no driver error object") << QJsonObject{{"x", 1}} << true << 0 << "check error" << "Неизвестная ошибка";
    }
    void markingCheck()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, error);
        QFETCH(int, tag);
        QFETCH(QString, verdict);
        QFETCH(QString, description);
        std::unique_ptr<IOISMResponse> response(new Atol::OISMResponse(answer));
        QVERIFY(response->isValid());
        QCOMPARE(response->isError(), error);
        QCOMPARE(int(response->tag2106()), tag);
        QCOMPARE(response->description(), description);
        const QString got = response->isAllowed() ? "allowed" : response->isDenied() ? "denied" : response->isCheckError() ? "check error" : "?";
        QCOMPARE(got, verdict);
        QVERIFY(!Atol::OISMResponse(QJsonObject{}).isValid());
    }
};

QTEST_GUILESS_MAIN(TestKktAnswers)
#include "tst_kktanswers.moc"

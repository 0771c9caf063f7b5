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
        QTest::addColumn<double>("total");
        QTest::addColumn<qlonglong>("dateTime");
        QTest::newRow("binary-unfriendly roubles")
            << QJsonObject{{"total", 0.29}, {"fiscalDocumentDateTime", "2026-03-05T10:00:00.000Z"}} << 29.0 << 1772704800LL;
        QTest::newRow("large") << QJsonObject{{"total", 123456.78}} << 12345678.0 << 0LL;
        QTest::newRow("missing") << QJsonObject{} << 0.0 << 0LL;
    }
    void atolSale()
    {
        QFETCH(QJsonObject, params);
        QFETCH(double, total);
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
        QCOMPARE(answer.total, 12345.0);
        QCOMPARE(answer.shiftNumber, 9);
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

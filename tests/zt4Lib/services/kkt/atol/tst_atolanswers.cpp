#include "services/kkt/atol/AtolAnswereParser.h"
#include "services/kkt/atol/OISMResponse.h"

#include <QTest>

namespace {

QJsonObject checked(int bits, const QJsonValue &driverError = QJsonObject{{"code", 0}})
{
    QJsonObject info;
    const char *names[] = {"imcCheckFlag", "imcCheckResult", "imcStatusInfo", "imcEstimatedStatusCorrect", "ecrStandAloneFlag"};
    for (int bit = 0; bit < 5; ++bit)
        info.insert(QLatin1String(names[bit]), bool(bits & (1 << bit)));
    QJsonObject answer{{"onlineValidation", QJsonObject{{"itemInfoCheckResult", info}}}};
    if (!driverError.isUndefined())
        answer.insert("driverError", driverError);
    return answer;
}

} // namespace

// The ATOL register's sale answer as fiscal values, and its marking-check
// answer as tag 2106 with its text and verdict.
class TestAtolAnswers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sale_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<qlonglong>("dateTime");
        QTest::addColumn<int>("documentNumber");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<int>("receiptNumber");
        QTest::addColumn<qlonglong>("totalKopecks");
        QTest::addColumn<int>("shift");

        const qlonglong moscow = QDateTime(QDate(2024, 3, 5), QTime(6, 7, 3), Qt::UTC).toSecsSinceEpoch();
        QTest::newRow("full answer")
            << QJsonObject{{"fiscalParams", QJsonObject{{"fiscalDocumentNumber", 57}, {"fiscalDocumentSign", "0123456789"},
                                                        {"fiscalReceiptNumber", 3}, {"total", 150.5}, {"shiftNumber", 12},
                                                        {"fiscalDocumentDateTime", "2024-03-05T09:07:03+03:00"}}}}
            << moscow << 57 << "0123456789" << 3 << 15050LL << 12;
        QTest::newRow("milliseconds and another zone")
            << QJsonObject{{"fiscalParams", QJsonObject{{"fiscalDocumentDateTime", "2024-03-05T16:07:03.250+10:00"}, {"total", 0.29}}}}
            << moscow << 0 << "" << 0 << 29LL << 0;
        QTest::newRow("without offset: local time")
            << QJsonObject{{"fiscalParams", QJsonObject{{"fiscalDocumentDateTime", "2024-03-05T09:07:03"}}}}
            << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)).toSecsSinceEpoch() << 0 << "" << 0 << 0LL << 0;
        QTest::newRow("no fiscalParams") << QJsonObject{{"warnings", QJsonObject{}}} << 0LL << 0 << "" << 0 << 0LL << 0;
        QTest::newRow("fiscalParams not an object") << QJsonObject{{"fiscalParams", 5}} << 0LL << 0 << "" << 0 << 0LL << 0;
        QTest::newRow("wrong types") << QJsonObject{{"fiscalParams", QJsonObject{{"fiscalDocumentNumber", "57"}, {"fiscalDocumentSign", 12},
                                                                                {"shiftNumber", 1.5}, {"total", "10"}}}}
                                     << 0LL << 0 << "" << 0 << 0LL << 0;
    }
    void sale()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(qlonglong, dateTime);
        QFETCH(int, documentNumber);
        QFETCH(QString, sign);
        QFETCH(int, receiptNumber);
        QFETCH(qlonglong, totalKopecks);
        QFETCH(int, shift);
        const IKktAnswereParser::SellAnswer read = AtolAnswereParser().sellAnswereParser(answer);
        QCOMPARE(read.dateTime, dateTime);
        QCOMPARE(read.documentNumber, documentNumber);
        QCOMPARE(read.documentSign, sign);
        QCOMPARE(read.receiptNumber, receiptNumber);
        QCOMPARE(read.total, totalKopecks);
        QCOMPARE(read.shiftNumber, shift);
    }

    // A document of the fiscal storage read by number: the fields under "documentTLV", not "fiscalParams".
    void document()
    {
        const QJsonObject fields{{"fiscalDocumentNumber", 58}, {"fiscalDocumentType", "receipt"}, {"total", 150.5},
                                 {"fiscalDocumentDateTime", "2024-03-05T09:07:03+03:00"}};
        const IKktAnswereParser::SellAnswer read = AtolAnswereParser().documentParser(QJsonObject{{"documentTLV", fields}});
        QCOMPARE(read.documentNumber, 58);
        QCOMPARE(read.total, 15050LL);
        QCOMPARE(read.dateTime, QDateTime(QDate(2024, 3, 5), QTime(6, 7, 3), Qt::UTC).toSecsSinceEpoch());
        QCOMPARE(AtolAnswereParser().documentParser(QJsonObject{{"fiscalParams", fields}}).documentNumber, 0);
    }

    // Every value the five bits can make.
    void tag2106_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("verdict");
        const QHash<int, QPair<QString, QString>> known{
            {0, {"Проверка КП КМ не выполнена", "check error"}},
            {1, {"Проверка КП КМ выполнена в ФН с отрицательным результатом", "denied"}},
            {3, {"Проверка КП КМ выполнена с положительным результатом, статус товара ОИСМ не проверен", "check error"}},
            {5, {"Статус товара некорректен", "denied"}},
            {7, {"Статус товара некорректен", "denied"}},
            {15, {"Статус товара корректен", "allowed"}},
            {16, {"Проверка КП КМ не выполнена (ККТ функционирует в автономном режиме)", "check error"}},
            {17, {"Проверка КП КМ выполнена в ФН с отрицательным результатом (ККТ функционирует в автономном режиме)", "denied"}},
            {19, {"Проверка КП КМ выполнена в ФН с положительным результатом (ККТ функционирует в автономном режиме)", "check error"}},
        };
        for (int bits = 0; bits < 32; ++bits) {
            const auto row = known.value(bits, {QStringLiteral("Неизвестное значение тэга 2106"), QStringLiteral("none")});
            QTest::addRow("%d", bits) << bits << row.first << row.second;
        }
    }
    void tag2106()
    {
        QFETCH(int, bits);
        QFETCH(QString, text);
        QFETCH(QString, verdict);
        const Atol::OISMResponse response(checked(bits));
        QVERIFY(!response.isError());
        QCOMPARE(int(response.tag2106()), bits);
        QCOMPARE(response.tagDescription(), text);
        const int verdicts = int(response.isAllowed()) + int(response.isDenied()) + int(response.isCheckError());
        QCOMPARE(verdicts, verdict == QLatin1String("none") ? 0 : 1);
        const QString got = response.isAllowed() ? "allowed" : response.isDenied() ? "denied" : response.isCheckError() ? "check error" : "none";
        QCOMPARE(got, verdict);
    }

    // The driver error of a check: whether there is one, and its text.
    void driverError_data()
    {
        QTest::addColumn<QJsonValue>("driverError");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("description");
        QTest::newRow("code 0") << QJsonValue(QJsonObject{{"code", 0}}) << false << "Неизвестная ошибка";
        QTest::newRow("no code") << QJsonValue(QJsonObject{}) << false << "Неизвестная ошибка";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true << "Неизвестная ошибка";
        QTest::newRow("not an object") << QJsonValue(421) << true << "Неизвестная ошибка";
        QTest::newRow("401") << QJsonValue(QJsonObject{{"code", 401}}) << true << "Процедура проверки КМ уже запущена";
        QTest::newRow("409") << QJsonValue(QJsonObject{{"code", 409}}) << true << "Некорректный код маркировки";
        QTest::newRow("414") << QJsonValue(QJsonObject{{"code", 414}}) << true
                             << "Операция не разрешена, при регистрации не был установлен признак ТМТ";
        QTest::newRow("421") << QJsonValue(QJsonObject{{"code", 421}}) << true << "Истёк таймаут проверки КМ";
        QTest::newRow("426") << QJsonValue(QJsonObject{{"code", 426}}) << true << "Данный реквизит разрешён только для маркированной позиции";
        QTest::newRow("501") << QJsonValue(QJsonObject{{"code", 501}}) << true << "Ошибка парсинга запроса";
        QTest::newRow("400 unknown") << QJsonValue(QJsonObject{{"code", 400}}) << true << "Неизвестная ошибка";
        QTest::newRow("427 unknown") << QJsonValue(QJsonObject{{"code", 427}}) << true << "Неизвестная ошибка";
    }
    void driverError()
    {
        QFETCH(QJsonValue, driverError);
        QFETCH(bool, isError);
        QFETCH(QString, description);
        const Atol::OISMResponse response(checked(15, driverError));
        QVERIFY(response.isValid());
        QCOMPARE(response.isError(), isError);
        QCOMPARE(response.description(), description);
    }

    // A malformed answer is a check error that was never made.
    void malformedCheck()
    {
        const Atol::OISMResponse empty{QJsonObject{}};
        QVERIFY(!empty.isValid());
        QVERIFY(empty.isError());
        QCOMPARE(int(empty.tag2106()), 0);
        QVERIFY(empty.isCheckError());
        QCOMPARE(empty.tagDescription(), QStringLiteral("Проверка КП КМ не выполнена"));
        const Atol::OISMResponse noResult{QJsonObject{{"driverError", QJsonObject{{"code", 0}}}, {"onlineValidation", QJsonObject{}}}};
        QVERIFY(noResult.isValid());
        QCOMPARE(int(noResult.tag2106()), 0);
    }
};

QTEST_GUILESS_MAIN(TestAtolAnswers)
#include "tst_atolanswers.moc"

#include "services/kkt/atol/TaskBuilder.h"
#include "services/kkt/base/AcceptKmListTask.h"
#include "services/kkt/base/CancelCheckKmTask.h"
#include "services/kkt/base/CashInTask.h"
#include "services/kkt/base/CashOutTask.h"
#include "services/kkt/base/CheckKmTask.h"
#include "services/kkt/base/ClearKmBufferTask.h"
#include "services/kkt/base/CloseShiftTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/OpenCashDrawTask.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/PrintTask.h"
#include "services/kkt/base/SellTask.h"
#include "services/kkt/base/SyncDataTimeTask.h"
#include "services/kkt/base/XReportTask.h"
#include "services/printing/Line.h"
#include "services/printing/Text.h"

#include "support/PrintElementFixtures.h"

#include <QJsonDocument>
#include <QTest>

using TaskPtr = QSharedPointer<Kkt::ITask>;

namespace {

// A task of a type number no task class has.
class BareTask : public Kkt::ITask
{
public:
    explicit BareTask(int type)
        : ITask(type, false)
    {
    }
    QString getNameTask() const override { return QStringLiteral("Bare"); }
};

QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 7, 3));

} // namespace

class TestAtolTaskBuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every task type the queue knows, to the exact driver task.
    void fromITask_data()
    {
        QTest::addColumn<TaskPtr>("task");
        QTest::addColumn<QJsonObject>("expected");

        QTest::newRow("0 open shift") << TaskPtr(new Kkt::OpenShiftTask(QStringLiteral("Иванова"), QStringLiteral("770123456789")))
                                      << parsed(R"({"type":"openShift","operator":{"name":"Иванова","vatin":"770123456789"}})");
        // An empty INN stays an empty text, the key is still there.
        QTest::newRow("1 close shift") << TaskPtr(new Kkt::CloseShiftTask(QStringLiteral("Петров П."), QString()))
                                       << parsed(R"({"type":"closeShift","operator":{"name":"Петров П.","vatin":""}})");
        // Kopecks are kept, not dropped.
        QTest::newRow("2 cash in with kopecks") << TaskPtr(new Kkt::CashInTask(QStringLiteral("A"), QStringLiteral("1"), 150050))
                                                << parsed(R"({"type":"cashIn","operator":{"name":"A","vatin":"1"},"cashSum":1500.5})");
        QTest::newRow("2 cash in 500.99") << TaskPtr(new Kkt::CashInTask(QStringLiteral("A"), QStringLiteral("1"), 50099))
                                          << parsed(R"({"type":"cashIn","operator":{"name":"A","vatin":"1"},"cashSum":500.99})");
        QTest::newRow("3 cash out whole") << TaskPtr(new Kkt::CashOutTask(QStringLiteral("B"), QStringLiteral("2"), 100))
                                          << parsed(R"({"type":"cashOut","operator":{"name":"B","vatin":"2"},"cashSum":1})");
        QTest::newRow("3 cash out kopecks only") << TaskPtr(new Kkt::CashOutTask(QStringLiteral("B"), QStringLiteral("2"), 99))
                                                 << parsed(R"({"type":"cashOut","operator":{"name":"B","vatin":"2"},"cashSum":0.99})");
        QTest::newRow("4 X report") << TaskPtr(new Kkt::XReportTask(QStringLiteral("C"), QStringLiteral("3")))
                                    << parsed(R"({"type":"reportX","operator":{"name":"C","vatin":"3"}})");
        QTest::newRow("5 clock") << TaskPtr(new Kkt::SyncDataTimeTask)
                                 << parsed(R"({"type":"setDateTime","dateTime":"2024.03.05 09:07:03"})");
        QTest::newRow("6 drawer") << TaskPtr(new Kkt::OpenCashDrawTask) << parsed(R"({"type":"openCashDrawer"})");
        QTest::newRow("7 print elements")
            << TaskPtr(new Kkt::PrintTask(QSharedPointer<Printing::AbstractPrintableDocument>(new PrintElementFixtures::ElementsDocument(
                   {new Printing::Text(QStringLiteral("Тест"), Qt::AlignCenter, true, false), new Printing::Line})), 576, 1))
            << parsed(R"({"type":"nonFiscal","ignoreNonFiscalPrintErrors":false,"printFooter":false,"items":[
                 {"type":"text","text":"Тест","font":0,"wrap":"words","alignment":"center","doubleWidth":true,"doubleHeight":false},
                 {"type":"text","text":"________________________________________________________________","wrap":"none",
                  "doubleWidth":false,"doubleHeight":false}]})");
        {
            auto *sell = new Kkt::SellTask;
            sell->receipt.type = QStringLiteral("full");
            sell->receipt.taxation = QStringLiteral("usn_income");
            sell->cashier.lastname = QStringLiteral("Сидорова");
            sell->cashier.firstname = QStringLiteral("Анна");
            sell->cashier.inn = QStringLiteral("500100732259");
            auto *line = new Kkt::ReceiptItem;
            line->name = QStringLiteral("Борщ");
            line->price = 25000;
            line->total = 50000;
            line->quantity = 2;
            line->measurementCode = 796;
            line->vat = QStringLiteral("no");
            line->paymentObject = 1;
            sell->items << line;
            sell->payments << Kkt::PaymentItem{Kkt::PaymentItem::Cash, 50000};
            QTest::newRow("8 sale") << TaskPtr(sell) << parsed(R"({"type":"sell","validateMarkingCodes":false,
                "taxationType":"usnIncome","operator":{"name":"Сидорова Анна","vatin":"500100732259"},"electronically":false,
                "items":[{"type":"position","name":"Борщ","price":250,"quantity":2,"amount":500,"infoDiscountAmount":0,
                          "piece":false,"tax":{"type":"none"},"measurementUnit":"piece","paymentMethod":"fullPayment",
                          "paymentObject":"1"}],
                "preItems":[],"postItems":[],"payments":[{"type":"0","sum":500}],"total":500})");
        }
        QTest::newRow("9 unused") << TaskPtr(new BareTask(9)) << QJsonObject();
        QTest::newRow("10 check code, return")
            << TaskPtr(new Kkt::CheckKmTask(QByteArray("0104600439931256\x1d" "21ABC"), Kkt::ITask::PieceReturn))
            << parsed(R"({"type":"beginMarkingCodeValidation","params":{"imcType":"auto","imc":"0104600439931256\u001d21ABC",
                 "itemEstimatedStatus":"itemPieceReturn","imcModeProcessing":0}})");
        QTest::newRow("10 check code, unknown status")
            << TaskPtr(new Kkt::CheckKmTask(QByteArray("X"), Kkt::ITask::EstimatedKmStatus(9)))
            << parsed(R"({"type":"beginMarkingCodeValidation","params":{"imcType":"auto","imc":"X",
                 "itemEstimatedStatus":"itemStatusUnchanged","imcModeProcessing":0}})");
        QTest::newRow("11 code list") << TaskPtr(new Kkt::AcceptKmListTask({QByteArray("A")}, Kkt::ITask::PieceSold))
                                      << QJsonObject();
        QTest::newRow("12 clear results") << TaskPtr(new Kkt::ClearKmBufferTask)
                                          << parsed(R"({"type":"clearMarkingCodeValidationResult"})");
        QTest::newRow("13 cancel check") << TaskPtr(new Kkt::CancelCheckKmTask) << parsed(R"({"type":"cancelMarkingCodeValidation"})");
        QTest::newRow("14 custom object")
            << TaskPtr(new Kkt::CustomTask(QString(), parsed(R"({"type":"getDeviceInfo","x":[1,{"y":true}]})")))
            << parsed(R"({"type":"getDeviceInfo","x":[1,{"y":true}]})");
        QTest::newRow("14 custom array") << TaskPtr(new Kkt::CustomTask(QString(), QJsonArray{1, 2})) << QJsonObject();
        QTest::newRow("15 unknown") << TaskPtr(new BareTask(15)) << QJsonObject();
    }

    void fromITask()
    {
        QFETCH(TaskPtr, task);
        QFETCH(QJsonObject, expected);

        const Atol::TaskBuilder builder([] { return kNow; });
        QCOMPARE(compact(builder.fromITask(task, 576)), compact(expected));
    }

    // The later steps of a check carry nothing but their type.
    void markingSteps()
    {
        const Atol::TaskBuilder builder;
        QCOMPARE(builder.getMarkingCodeValidationStatus(), parsed(R"({"type":"getMarkingCodeValidationStatus"})"));
        QCOMPARE(builder.acceptMarkingCode(), parsed(R"({"type":"acceptMarkingCode"})"));
        QCOMPARE(builder.declineMarkingCode(), parsed(R"({"type":"declineMarkingCode"})"));
    }

    // A builder without a clock of its own takes the terminal's local time.
    void clockIsLocalTime()
    {
        const Atol::TaskBuilder builder;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QString sent = builder.fromITask(TaskPtr(new Kkt::SyncDataTimeTask), 0).value(QStringLiteral("dateTime")).toString();
        const QDateTime at = QDateTime::fromString(sent, QStringLiteral("yyyy.MM.dd hh:mm:ss"));
        QVERIFY2(at >= before && at <= QDateTime::currentDateTime().addSecs(1), qPrintable(sent));
    }
};

QTEST_GUILESS_MAIN(TestAtolTaskBuilder)
#include "tst_atoltaskbuilder.moc"

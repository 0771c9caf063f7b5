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
#include "services/kkt/base/XReportTask.h"
#include "services/kkt/kassatka/KassatkaAnswereParser.h"
#include "services/kkt/kassatka/KassatkaTaskBuilder.h"
#include "services/kkt/kassatka/KassatkaTextLine.h"
#include "services/printing/Line.h"
#include "services/printing/Text.h"
#include "support/PrintElementFixtures.h"

#include <QJsonDocument>
#include <QTest>

using Kassatka::TaskBuilder;
using Kassatka::TextLine;

namespace {

// 05.03.2024 10:20:30 as the register's clock stamps a document, and as seconds of local time.
QJsonObject registerStamp()
{
    return {{"Date", QJsonObject{{"Year", 24}, {"Month", 3}, {"Day", 5}}},
            {"Time", QJsonObject{{"Hour", 10}, {"Minute", 20}, {"Second", 30}}}};
}
qlonglong registerStampSecs()
{
    return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), Qt::LocalTime).toSecsSinceEpoch();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

Kkt::ReceiptItem *line(const QString &name, int price, double quantity, const QString &vat, int measurement = 796,
                       int paymentObject = 1)
{
    auto *item = new Kkt::ReceiptItem;
    item->name = name;
    item->price = price;
    item->quantity = quantity;
    item->vat = vat;
    item->measurementCode = measurement;
    item->paymentObject = paymentObject;
    return item;
}

Kkt::AttributeItem *attribute(const QString &value)
{
    auto *item = new Kkt::AttributeItem;
    item->name = QStringLiteral("1192");
    item->value = value;
    return item;
}

QSharedPointer<Kkt::SellTask> sale(const QList<Kkt::IItem *> &items, const QString &type = Receipt::TYPE_FULL,
                                   bool correction = false)
{
    QSharedPointer<Kkt::SellTask> task(new Kkt::SellTask);
    task->receipt.type = type;
    task->receipt.waiting_correction = correction;
    task->receipt.taxation = QStringLiteral("usn_income");
    task->cashier.lastname = QStringLiteral("Иванова");
    task->cashier.firstname = QStringLiteral("Анна");
    task->cashier.inn = QStringLiteral("500100732259");
    task->items = items;
    task->payments = {Kkt::PaymentItem{Kkt::PaymentItem::Cash, 0}};
    return task;
}

QJsonArray linesOf(const TaskBuilder::Command &command)
{
    return command.second.value(QStringLiteral("Lines")).toArray();
}

} // namespace

class TestKassatkaTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every task type to its command, with the passwords where the register wants them.
    void commands_data()
    {
        QTest::addColumn<QSharedPointer<Kkt::ITask>>("task");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("body");
        using Task = QSharedPointer<Kkt::ITask>;
        QTest::newRow("open shift") << Task(new Kkt::OpenShiftTask(QString(), QString())) << "OpenTurn" << R"({"Password":3})";
        QTest::newRow("close shift") << Task(new Kkt::CloseShiftTask(QString(), QString())) << "CloseTurn" << R"({"Password":3})";
        QTest::newRow("cash in") << Task(new Kkt::CashInTask(QString(), QString(), 100)) << "" << "{}";
        QTest::newRow("cash out") << Task(new Kkt::CashOutTask(QString(), QString(), 100)) << "" << "{}";
        QTest::newRow("x report") << Task(new Kkt::XReportTask(QString(), QString())) << "StateReport" << R"({"Password":31})";
        QTest::newRow("drawer") << Task(new Kkt::OpenCashDrawTask) << "CashDrawer"
                                << R"({"Duration":15,"Password":31,"Pin":1})";
        QTest::newRow("check, sold") << Task(new Kkt::CheckKmTask("010460\x1d" "91ab", Kkt::ITask::PieceSold))
                                     << "PrepareMarkingCodes"
                                     << "{\"CleanMarkingCodesId\":false,\"MarkingCodes\":[{\"DocumentType\":0,"
                                        "\"MarkingCode\":\"010460\\u001d91ab\",\"Qty\":1000,\"Unit\":0}],\"Password\":31}";
        QTest::newRow("check, returned") << Task(new Kkt::CheckKmTask("01", Kkt::ITask::PieceReturn)) << "PrepareMarkingCodes"
                                         << R"({"CleanMarkingCodesId":false,"MarkingCodes":[{"DocumentType":2,"MarkingCode":"01","Qty":1000,"Unit":0}],"Password":31})";
        QTest::newRow("check, for sale") << Task(new Kkt::CheckKmTask("01", Kkt::ITask::PieceForSale)) << "PrepareMarkingCodes"
                                         << R"({"CleanMarkingCodesId":false,"MarkingCodes":[{"DocumentType":0,"MarkingCode":"01","Qty":1000,"Unit":0}],"Password":31})";
        QTest::newRow("accept list") << Task(new Kkt::AcceptKmListTask({}, Kkt::ITask::PieceSold)) << "" << "{}";
        QTest::newRow("clear buffer") << Task(new Kkt::ClearKmBufferTask) << "ClearMarkingCodes" << R"({"Password":31})";
        QTest::newRow("cancel check") << Task(new Kkt::CancelCheckKmTask) << "" << "{}";
        QTest::newRow("custom, password replaced")
            << Task(new Kkt::CustomTask(QStringLiteral("GetTableData"), QJsonObject{{"Password", 99}, {"Table", 100}}))
            << "GetTableData" << R"({"Password":31,"Table":100})";
        QTest::newRow("custom, not an object") << Task(new Kkt::CustomTask(QStringLiteral("Any"), QJsonValue(5))) << "Any"
                                               << R"({"Password":31})";
        auto image = QSharedPointer<Printing::AbstractPrintableDocument>(
            new PrintElementFixtures::ElementsDocument({new Printing::Line}));
        QTest::newRow("print as image") << Task(new Kkt::PrintTask(image, 576, Kkt::PrintTask::AsImage)) << "Batch"
                                        << R"({"Requests":[]})";
        auto primitives = QSharedPointer<Printing::AbstractPrintableDocument>(new PrintElementFixtures::ElementsDocument(
            {new Printing::Text(QStringLiteral("Счёт")), new Printing::Line, new Printing::Text(QStringLiteral("x"))}));
        QTest::newRow("print as primitives") << Task(new Kkt::PrintTask(primitives, 576, Kkt::PrintTask::AsPrimitives))
                                             << "Batch"
                                             << QStringLiteral(R"({"Requests":["%1"]})").arg(QString(64, QLatin1Char('_')));
    }
    void commands()
    {
        QFETCH(QSharedPointer<Kkt::ITask>, task);
        QFETCH(QString, command);
        QFETCH(QString, body);
        const TaskBuilder builder(3, 31);
        const TaskBuilder::Command built = builder.fromITask(task, 0);
        QCOMPARE(built.first, command);
        QCOMPARE(compact(built.second), body);
    }

    void dateTimeBatch()
    {
        const TaskBuilder builder;
        const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9));
        const TaskBuilder::Command built = builder._setDateTime(at);
        QCOMPARE(built.first, QStringLiteral("Batch"));
        QCOMPARE(compact(built.second),
                 QStringLiteral("{\"Requests\":["
                                "{\"Path\":\"/fr/api/v2/PrepareDate\",\"Request\":{\"Date\":{\"Day\":5,\"Month\":3,\"Year\":2024},\"Password\":30}},"
                                "{\"Path\":\"/fr/api/v2/PrepareTime\",\"Request\":{\"Password\":30,\"Time\":{\"Hour\":7,\"Minute\":8,\"Second\":9}}},"
                                "{\"Path\":\"/fr/api/v2/ConfirmDate\",\"Request\":{\"Date\":{\"Day\":5,\"Month\":3,\"Year\":2024},"
                                "\"Password\":30,\"Time\":{\"Hour\":7,\"Minute\":8,\"Second\":9}}}]}"));
    }

    // A plain sale: one line with every key, header fields, payments.
    void saleBody()
    {
        auto task = sale({line(QStringLiteral("Суп"), 15050, 0.5, QStringLiteral("vat20"))});
        task->payments = {{Kkt::PaymentItem::Cash, 5000}, {Kkt::PaymentItem::Electronic, 2000},
                          {Kkt::PaymentItem::Electronic, 525}};
        task->email = QStringLiteral("a@b.ru");
        const TaskBuilder::Command built = TaskBuilder()._sell(task.data(), 0);
        QCOMPARE(built.first, QStringLiteral("Complex"));
        QCOMPARE(compact(built.second),
                 QStringLiteral("{\"Cash\":5000,\"DocumentType\":0,\"Lines\":[{\"Description\":\"Суп\",\"LineAttribute\":1,"
                                "\"PayAttribute\":1,\"PostText\":[],\"PreText\":[],\"Price\":15050,\"Qty\":500,\"TaxId\":1,"
                                "\"Unit\":0}],\"NonCash\":[2525],\"Password\":1,\"Person\":\"Иванова Анна\","
                                "\"PersonINN\":\"500100732259\",\"PhoneOrEmail\":\"a@b.ru\",\"TaxMode\":2}"));
    }

    // Line fields by table: tax ids, units, payment object, quantity.
    void lineFields_data()
    {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<int>("measurement");
        QTest::addColumn<int>("paymentObject");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("taxId");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("lineAttribute");
        QTest::addColumn<double>("qty");
        QTest::newRow("vat5, kilogram") << "vat5" << 166 << 1 << 1.2345 << 7 << 11 << 1 << 1234.5;
        QTest::newRow("vat107, litre") << "vat107" << 112 << 16 << 2.0 << 10 << 41 << 16 << 2000.0;
        QTest::newRow("no vat, unknown unit") << "no" << 999 << 33 << 1.0 << 4 << 255 << 1 << 1000.0;
        QTest::newRow("unknown word, other unit") << "vat99" << 0 << 4 << 3.0 << 0 << 255 << 4 << 3000.0;
    }
    void lineFields()
    {
        QFETCH(QString, vat);
        QFETCH(int, measurement);
        QFETCH(int, paymentObject);
        QFETCH(double, quantity);
        auto task = sale({line(QStringLiteral("x"), 100, quantity, vat, measurement, paymentObject)});
        const QJsonObject item = linesOf(TaskBuilder()._sell(task.data(), 0)).first().toObject();
        QTEST(item.value("TaxId").toInt(), "taxId");
        QTEST(item.value("Unit").toInt(), "unit");
        QTEST(item.value("LineAttribute").toInt(), "lineAttribute");
        QTEST(item.value("Qty").toDouble(), "qty");
    }

    // Leading and trailing texts belong to the first and last entries of the whole list.
    void textPositions()
    {
        auto task = sale({attribute(QStringLiteral("123")), line(QStringLiteral("a"), 100, 1, QStringLiteral("vat20")),
                          line(QStringLiteral("b"), 100, 1, QStringLiteral("vat20"))});
        task->preItems = {new Printing::Line, new Printing::Text(QStringLiteral("t"))};
        const QJsonArray lines = linesOf(TaskBuilder()._sell(task.data(), 0));
        QCOMPARE(lines.size(), 2);
        QVERIFY(!lines.at(0).toObject().contains("PreText"));
        QVERIFY(!lines.at(0).toObject().contains("PostText"));
        QCOMPARE(lines.at(1).toObject().value("PostText").toArray(), QJsonArray{});
        QVERIFY(!lines.at(1).toObject().contains("AdditionalRequisite"));

        auto ending = sale({line(QStringLiteral("a"), 100, 1, QStringLiteral("vat20")), attribute(QStringLiteral("1"))});
        ending->preItems = {new Printing::Line};
        const QJsonObject only = linesOf(TaskBuilder()._sell(ending.data(), 0)).first().toObject();
        QCOMPARE(only.value("PreText").toArray(), QJsonArray{QString(64, QLatin1Char('_'))});
        QVERIFY(!only.contains("PostText"));
    }

    // Corrections report each sale's own VAT, taken out of gross prices.
    void correctionVat()
    {
        auto first = sale({line(QStringLiteral("a"), 12000, 1, QStringLiteral("vat20")),
                           line(QStringLiteral("b"), 11000, 2, QStringLiteral("vat10")),
                           line(QStringLiteral("c"), 12000, 1, QStringLiteral("vat120")),
                           line(QStringLiteral("d"), 500, 1, QStringLiteral("vat5"))},
                          Receipt::TYPE_RETURN, true);
        const TaskBuilder builder;
        const QJsonObject body = builder._sell(first.data(), 0).second;
        QCOMPARE(body.value("DocumentType").toInt(), 2);
        QCOMPARE(body.value("Correction").toBool(), true);
        QCOMPARE(body.value("CorrectionType").toInt(), 0);
        QCOMPARE(body.value("Tax").toArray(), (QJsonArray{2000, 2000, 0, 0, 2000, 0}));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
        QCOMPARE(body.value("Reason").toObject().value("Name").toString(), today);
        QCOMPARE(body.value("Reason").toObject().value("Date").toObject().value("Year").toInt(), QDate::currentDate().year());

        auto second = sale({line(QStringLiteral("e"), 1100, 1, QStringLiteral("vat110"))}, Receipt::TYPE_FULL, true);
        QCOMPARE(builder._sell(second.data(), 0).second.value("Tax").toArray(), (QJsonArray{0, 0, 0, 0, 0, 100}));

        auto plain = sale({line(QStringLiteral("e"), 1100, 1, QStringLiteral("vat20"))}, Receipt::TYPE_FULL, false);
        const QJsonObject noCorrection = builder._sell(plain.data(), 0).second;
        for (const char *key : {"Correction", "CorrectionType", "Tax", "Reason"})
            QVERIFY2(!noCorrection.contains(QLatin1String(key)), key);
        auto prepay = sale({line(QStringLiteral("e"), 1100, 1, QStringLiteral("vat20"))}, QStringLiteral("prepayment"), true);
        QVERIFY(!builder._sell(prepay.data(), 0).second.contains("Correction"));
    }

    // Phone beats e-mail; marked lines carry their code and the permit; catering lines the horeca requisite.
    void contactsAndIndustry()
    {
        Kkt::ReceiptItem *marked = line(QStringLiteral("Пиво"), 15000, 1, QStringLiteral("vat20"));
        marked->markcode = QStringLiteral("0104600000000000215abc");
        marked->reqId = QStringLiteral("r1");
        marked->reqTimestamp = QStringLiteral("1700");
        Kkt::ReceiptItem *catering = line(QStringLiteral("Суп"), 100, 1, QStringLiteral("vat20"));
        catering->isMarkingByIntegrator = true;
        Kkt::ReceiptItem *plain = line(QStringLiteral("Чай"), 100, 1, QStringLiteral("vat20"));
        auto task = sale({marked, catering, plain});
        task->email = QStringLiteral("a@b.ru");
        task->phone = QStringLiteral("+79990000000");
        task->isPrint = false;
        const QJsonObject body = TaskBuilder()._sell(task.data(), 0).second;
        QCOMPARE(body.value("PhoneOrEmail").toString(), QStringLiteral("+79990000000"));
        QCOMPARE(body.value("FullResponse").toBool(), true);
        const QJsonArray lines = body.value("Lines").toArray();
        QCOMPARE(lines.at(0).toObject().value("MarkingCode").toString(), QStringLiteral("0104600000000000215abc"));
        QCOMPARE(compact(lines.at(0).toObject().value("IndustryProps").toArray().first().toObject()),
                 QStringLiteral(R"({"Date":{"Day":23,"Month":11,"Year":23},"Id":"030","Number":"1944","Value":"UUID=r1&Time=1700"})"));
        QCOMPARE(compact(lines.at(1).toObject().value("IndustryProps").toArray().first().toObject()),
                 QStringLiteral(R"({"Date":{"Day":29,"Month":12,"Year":22},"Id":"048","Number":"597","Value":"mode=horeca"})"));
        QVERIFY(!lines.at(2).toObject().contains("IndustryProps"));
        QVERIFY(!lines.at(2).toObject().contains("MarkingCode"));

        auto noContacts = sale({line(QStringLiteral("Чай"), 100, 1, QStringLiteral("vat20"))});
        const QJsonObject bare = TaskBuilder()._sell(noContacts.data(), 0).second;
        QVERIFY(!bare.contains("PhoneOrEmail"));
        QVERIFY(!bare.contains("FullResponse"));
    }

    void textLine()
    {
        QCOMPARE(TextLine().fill('_').string(), QString(64, QLatin1Char('_')));
        QCOMPARE(TextLine(true).string(), QString(32, QLatin1Char(' ')));
        const QString seventy = QString(60, QLatin1Char('a')) + QStringLiteral("0123456789");
        QCOMPARE(TextLine().insert(seventy, TextLine::Right).string(), seventy.right(64));
        QCOMPARE(TextLine().insert(QStringLiteral("0123456789"), TextLine::Center).string().indexOf(QLatin1Char('0')), 27);
        QCOMPARE(TextLine().insert(QString(70, QLatin1Char('b')), TextLine::Left).string(), QString(64, QLatin1Char('b')));
        QCOMPARE(TextLine(true).insert(-2, QStringLiteral("xyz")).string().left(2), QStringLiteral("z "));
        QCOMPARE(TextLine(true).insert(1.5, TextLine::Left).string().left(4), QStringLiteral("1.5 "));
        QCOMPARE(TextLine(true).insert(42, TextLine::Right).string().right(3), QStringLiteral(" 42"));
    }

    // The sale answer's fiscal data; the register's clock is local time.
    void saleAnswer_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<qlonglong>("dateTime");
        QTest::addColumn<int>("number");
        QTest::addColumn<qlonglong>("total");
        QTest::addColumn<int>("shift");
        const QJsonObject date = registerStamp();
        const qlonglong at = registerStampSecs();
        QTest::newRow("number sign") << QJsonObject{{"Date", date}, {"FiscalSign", 371}, {"FiscalDocNumber", 88},
                                                    {"GrandTotal", 15050}, {"TurnNumber", 9}}
                                     << "371" << at << 88 << 15050LL << 9;
        QTest::newRow("text sign") << QJsonObject{{"FiscalSign", "371"}} << "371" << 0LL << 0 << 0LL << 0;
        QTest::newRow("leading zero") << QJsonObject{{"FiscalSign", "0371"}} << "371" << 0LL << 0 << 0LL << 0;
        QTest::newRow("ten digits") << QJsonObject{{"FiscalSign", 3372811155.0}} << "3372811155" << 0LL << 0 << 0LL << 0;
        QTest::newRow("empty") << QJsonObject{} << "" << 0LL << 0 << 0LL << 0;
        QTest::newRow("inside Response only")
            << QJsonObject{{"Response", QJsonObject{{"FiscalSign", 5}, {"FiscalDocNumber", 3}, {"TurnNumber", 2}}}} << ""
            << 0LL << 0 << 0LL << 0;
    }
    void saleAnswer()
    {
        QFETCH(QJsonObject, answer);
        const IKktAnswereParser::SellAnswer data = KassatkaAnswereParser().sellAnswereParser(answer);
        QTEST(data.documentSign, "sign");
        QTEST(data.dateTime, "dateTime");
        QTEST(data.documentNumber, "number");
        QTEST(data.total, "total");
        QTEST(data.shiftNumber, "shift");
        QCOMPARE(data.receiptNumber, 0);
    }

    // A document the fiscal storage found by number: its number, local time and sum in kopecks.
    void documentAnswer_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<qlonglong>("dateTime");
        QTest::addColumn<int>("number");
        QTest::addColumn<qlonglong>("total");
        const QJsonObject date = registerStamp();
        const qlonglong at = registerStampSecs();
        QTest::newRow("receipt") << QJsonObject{{"Response", QJsonObject{{"Error", 0}, {"Document", QJsonObject{
                                        {"DocumentNumber", 41}, {"DocumentType", 3}, {"Date", date}, {"DocumentSum", 15050}}}}}}
                                 << at << 41 << 15050LL;
        QTest::newRow("shift report") << QJsonObject{{"Response", QJsonObject{{"Document", QJsonObject{
                                             {"DocumentNumber", 40}, {"DocumentType", 2}, {"Date", date}, {"DocumentSum", 0}}}}}}
                                      << at << 40 << 0LL;
        QTest::newRow("none found") << QJsonObject{{"Response", QJsonObject{{"Error", 8}}}} << 0LL << 0 << 0LL;
        QTest::newRow("at the top level only") << QJsonObject{{"Document", QJsonObject{{"DocumentNumber", 41}}}} << 0LL << 0 << 0LL;
    }
    void documentAnswer()
    {
        QFETCH(QJsonObject, answer);
        const IKktAnswereParser::SellAnswer data = KassatkaAnswereParser().documentParser(answer);
        QTEST(data.dateTime, "dateTime");
        QTEST(data.documentNumber, "number");
        QTEST(data.total, "total");
        QVERIFY(data.fault.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKassatkaTasks)
#include "tst_kassatkatasks.moc"

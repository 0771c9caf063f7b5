#include "services/kkt/atol/TaskBuilder.h"
#include "services/kkt/base/SellTask.h"
#include "services/printing/Line.h"
#include "services/printing/Text.h"

#include <QJsonDocument>
#include <QTest>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(23, 59, 59));

struct Line
{
    QString name = QStringLiteral("Пиво");
    int price = 15000;
    double quantity = 1;
    int total = 15000;
    int discount = 0;
    bool bulk = false;
    int unit = 796;
    QString vat = QStringLiteral("vat20");
    int paymentObject = 1;
    QString code;
    QString reqId;
    QString reqTimestamp;
    QString clInst;
    QString clVersion;
    bool horeca = false;
};

Kkt::ReceiptItem *itemOf(const Line &line)
{
    auto *item = new Kkt::ReceiptItem;
    item->name = line.name;
    item->price = line.price;
    item->quantity = line.quantity;
    item->total = line.total;
    item->totalDiscount = line.discount;
    item->isBulk = line.bulk;
    item->measurementCode = line.unit;
    item->vat = line.vat;
    item->paymentObject = line.paymentObject;
    item->markcode = line.code;
    item->reqId = line.reqId;
    item->reqTimestamp = line.reqTimestamp;
    item->clInst = line.clInst;
    item->clVersion = line.clVersion;
    item->isMarkingByIntegrator = line.horeca;
    return item;
}

QSharedPointer<Kkt::SellTask> saleOf(const QString &type, bool correction, const QList<Line> &lines = {Line()})
{
    QSharedPointer<Kkt::SellTask> task(new Kkt::SellTask);
    task->receipt.type = type;
    task->receipt.waiting_correction = correction;
    task->receipt.taxation = QStringLiteral("osn");
    task->cashier.lastname = QStringLiteral("Иванова");
    task->cashier.firstname = QStringLiteral("Мария");
    task->cashier.patronymic = QStringLiteral("Петровна");
    task->cashier.inn = QStringLiteral("770123456789");
    for (const Line &line : lines)
        task->items << itemOf(line);
    task->payments << Kkt::PaymentItem{Kkt::PaymentItem::Cash, 15000};
    return task;
}

QJsonObject build(const QSharedPointer<Kkt::SellTask> &task)
{
    return Atol::TaskBuilder([] { return kNow; }).fromITask(task, 576);
}

QJsonObject position(const QJsonObject &sale, int index = 0)
{
    return sale.value("items").toArray().at(index).toObject();
}

QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// The receipt task a sale, a return or a correction becomes.
class TestAtolSellTask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void operation_data()
    {
        QTest::addColumn<QString>("receiptType");
        QTest::addColumn<bool>("correction");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("estimatedStatus");
        QTest::newRow("sale") << "full" << false << "sell" << 1;
        QTest::newRow("sale correction") << "full" << true << "sellCorrection" << 1;
        QTest::newRow("return") << "return" << false << "sellReturn" << 3;
        QTest::newRow("return correction") << "return" << true << "sellReturnCorrection" << 3;
        QTest::newRow("unknown receipt type sells") << "other" << true << "sell" << 1;
    }
    void operation()
    {
        QFETCH(QString, receiptType);
        QFETCH(bool, correction);
        QFETCH(QString, type);
        QFETCH(int, estimatedStatus);
        Line marked;
        marked.code = QStringLiteral("0104600439931256215ABC");
        const QJsonObject sale = build(saleOf(receiptType, correction, {marked}));
        QCOMPARE(sale.value("type").toString(), type);
        QCOMPARE(sale.value("validateMarkingCodes"), QJsonValue(false));
        const bool isCorrection = type.contains("Correction");
        QCOMPARE(sale.contains("correctionType"), isCorrection);
        QCOMPARE(sale.contains("correctionBaseDate"), isCorrection);
        if (isCorrection) {
            QCOMPARE(sale.value("correctionType").toString(), QStringLiteral("self"));
            QCOMPARE(sale.value("correctionBaseDate").toString(), QStringLiteral("2024.03.05"));
        }
        QCOMPARE(position(sale).value("imcParams").toObject().value("itemEstimatedStatus").toInt(), estimatedStatus);
    }

    void correctionRules()
    {
        const Atol::TaskBuilder builder;
        QCOMPARE(builder.estimateStatus(Kkt::PaymentOperation::Buy, Kkt::ReceiptItem()), 255);
        QCOMPARE(builder.estimateStatus(Kkt::PaymentOperation::BuyReturnCorrection, Kkt::ReceiptItem()), 255);
        QVERIFY(!Atol::TaskBuilder::isCorrection(Kkt::PaymentOperation::SellReturn));
        QVERIFY(Atol::TaskBuilder::isCorrection(Kkt::PaymentOperation::SellCorrection));
        QVERIFY(Atol::TaskBuilder::isCorrection(Kkt::PaymentOperation::BuyReturnCorrection));
    }

    // The whole object of one plain line, key by key.
    void plainSale()
    {
        Line soup;
        soup.name = QStringLiteral("Борщ");
        soup.price = 12345;
        soup.quantity = 2;
        soup.total = 24690;
        soup.discount = 55;
        soup.vat = QStringLiteral("no");
        soup.paymentObject = 4;
        Line weighed;
        weighed.name = QStringLiteral("Сыр");
        weighed.price = 100000;
        weighed.quantity = 0.35;
        weighed.total = 35000;
        weighed.bulk = true;
        weighed.unit = 166;
        weighed.vat = QStringLiteral("vat10");
        auto task = saleOf(QStringLiteral("full"), false, {soup, weighed});
        task->isPrint = false;
        const QJsonObject expected = parsed(R"({"type":"sell","validateMarkingCodes":false,"taxationType":"osn",
            "operator":{"name":"Иванова Мария Петровна","vatin":"770123456789"},"electronically":true,
            "items":[
              {"type":"position","name":"Борщ","price":123.45,"quantity":2,"amount":246.9,"infoDiscountAmount":0.55,"piece":false,
               "tax":{"type":"none"},"measurementUnit":"piece","paymentMethod":"fullPayment","paymentObject":"4"},
              {"type":"position","name":"Сыр","price":1000,"quantity":0.35,"amount":350,"infoDiscountAmount":0,"piece":true,
               "tax":{"type":"vat10"},"measurementUnit":"kilogram","paymentMethod":"fullPayment","paymentObject":"1"}],
            "preItems":[],"postItems":[],"payments":[{"type":"0","sum":150}],"total":596.9})");
        QCOMPARE(QJsonDocument(build(task)).toJson(QJsonDocument::Compact), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }

    // Unknown codes take their defaults instead of failing.
    void tableMisses_data()
    {
        QTest::addColumn<QString>("taxation");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("taxationType");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("measurementUnit");
        QTest::newRow("known") << "usn_income_outcome" << "vat120" << 112 << "usnIncomeOutcome" << "vat120" << "liter";
        QTest::newRow("patent, zero rate, other units") << "patent" << "vat0" << 0 << "patent" << "vat0" << "otherUnits";
        QTest::newRow("all missing") << "unknown" << "vat18" << 300 << "" << "" << "otherUnits";
        QTest::newRow("empty") << "" << "" << 796 << "" << "" << "piece";
    }
    void tableMisses()
    {
        QFETCH(QString, taxation);
        QFETCH(QString, vat);
        QFETCH(int, unit);
        QFETCH(QString, taxationType);
        QFETCH(QString, tax);
        QFETCH(QString, measurementUnit);
        Line line;
        line.vat = vat;
        line.unit = unit;
        line.code = QStringLiteral("010460043993125621ABC");
        auto task = saleOf(QStringLiteral("full"), false, {line});
        task->receipt.taxation = taxation;
        const QJsonObject sale = build(task);
        QCOMPARE(sale.value("taxationType"), QJsonValue(taxationType));
        QCOMPARE(position(sale).value("tax").toObject(), (QJsonObject{{"type", tax}}));
        QCOMPARE(position(sale).value("measurementUnit").toString(), measurementUnit);
        QCOMPARE(position(sale).value("imcParams").toObject().value("itemUnits").toString(), measurementUnit);
    }

    // Marked goods: the code's parameters, the payment object kept, and which
    // industry information goes with them.
    void markedLines_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("paymentObject");
        QTest::addColumn<QStringList>("permit"); // reqId, timestamp, inst, version
        QTest::addColumn<bool>("horeca");
        QTest::addColumn<QString>("sentObject");
        QTest::addColumn<QJsonValue>("industryInfo");

        const QJsonValue none = QJsonValue(QJsonValue::Undefined);
        const QJsonValue horeca =
            QJsonArray{QJsonObject{{"fois", "048"}, {"date", "2022.12.29"}, {"number", "597"}, {"industryAttribute", "mode=horeca"}}};
        const auto permit = [](const QString &attribute) {
            return QJsonValue(
                QJsonArray{QJsonObject{{"fois", "030"}, {"date", "2023.11.23"}, {"number", "1944"}, {"industryAttribute", attribute}}});
        };
        const QString code = QStringLiteral("0104600439931256215ABC\x1d" "93dGVz");

        QTest::newRow("unmarked 33 sells as 32") << QString() << 33 << QStringList{} << false << "32" << none;
        QTest::newRow("unmarked 31 sells as 30") << QString() << 31 << QStringList{} << false << "30" << none;
        QTest::newRow("unmarked 30 stays") << QString() << 30 << QStringList{} << false << "30" << none;
        QTest::newRow("marked 33 stays, permit without client")
            << code << 33 << QStringList{"a1b2", "1709619423000", "", ""} << false << "33"
            << permit("UUID=a1b2&Time=1709619423000");
        QTest::newRow("marked, permit with client instance and version")
            << code << 31 << QStringList{"a1b2", "1709619423000", "inst-7", "1.2"} << false << "31"
            << permit("UUID=a1b2&Time=1709619423000&Inst=inst-7&Ver=1.2");
        QTest::newRow("marked, version only") << code << 33 << QStringList{"r", "t", "", "2"} << false << "33"
                                              << permit("UUID=r&Time=t&Inst=&Ver=2");
        QTest::newRow("marked, integrator marking wins") << code << 33 << QStringList{"a1b2", "1", "i", "v"} << true << "33" << horeca;
        QTest::newRow("unmarked with integrator marking") << QString() << 33 << QStringList{} << true << "32" << horeca;
    }
    void markedLines()
    {
        QFETCH(QString, code);
        QFETCH(int, paymentObject);
        QFETCH(QStringList, permit);
        QFETCH(bool, horeca);
        QFETCH(QString, sentObject);
        QFETCH(QJsonValue, industryInfo);
        Line line;
        line.code = code;
        line.paymentObject = paymentObject;
        line.quantity = 0.5;
        line.total = 7500;
        line.unit = 112;
        line.horeca = horeca;
        if (!permit.isEmpty()) {
            line.reqId = permit.at(0);
            line.reqTimestamp = permit.at(1);
            line.clInst = permit.at(2);
            line.clVersion = permit.at(3);
        }
        const QJsonObject item = position(build(saleOf(QStringLiteral("full"), false, {line})));
        QCOMPARE(item.value("paymentObject").toString(), sentObject);
        QCOMPARE(item.value("industryInfo"), industryInfo);
        if (code.isEmpty()) {
            QVERIFY(!item.contains("imcParams"));
        } else {
            QCOMPARE(item.value("imcParams").toObject(), (QJsonObject{{"imcType", "auto"}, {"imc", code}, {"imcModeProcessing", 0},
                                                                      {"itemEstimatedStatus", 1}, {"itemQuantity", 0.5},
                                                                      {"itemUnits", "liter"}}));
        }
    }

    // The cashier's full name without stray blanks at the ends.
    void operatorBlanks_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("name");
        QTest::newRow("all three") << QStringList{"Иванова", "Мария", "Петровна"} << "Иванова Мария Петровна";
        QTest::newRow("no patronymic") << QStringList{"Иванова", "Мария", ""} << "Иванова Мария";
        QTest::newRow("no first name") << QStringList{"Иванова", "", "Петровна"} << "Иванова  Петровна";
        QTest::newRow("first name only") << QStringList{"", "Мария", ""} << "Мария";
        QTest::newRow("nothing") << QStringList{"", "", ""} << "";
    }
    void operatorBlanks()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, name);
        auto task = saleOf(QStringLiteral("full"), false);
        task->cashier.lastname = names.at(0);
        task->cashier.firstname = names.at(1);
        task->cashier.patronymic = names.at(2);
        task->cashier.inn.clear();
        QCOMPARE(build(task).value("operator").toObject(), (QJsonObject{{"name", name}, {"vatin", ""}}));
    }

    // Payments in the task's order, the kind as text; the total counts receipt lines only.
    void payments()
    {
        Line line;
        line.price = 45050;
        line.total = 45050;
        auto task = saleOf(QStringLiteral("return"), false, {line});
        auto *sign = new Kkt::AttributeItem;
        sign->value = QStringLiteral("3372811155");
        sign->print = false;
        task->items.prepend(sign);
        task->payments = {Kkt::PaymentItem{Kkt::PaymentItem::Cash, 30000}, Kkt::PaymentItem{Kkt::PaymentItem::Electronic, 15050}};
        const QJsonObject sale = build(task);
        QCOMPARE(sale.value("payments").toArray(),
                 (QJsonArray{QJsonObject{{"type", "0"}, {"sum", 300}}, QJsonObject{{"type", "1"}, {"sum", 150.5}}}));
        QCOMPARE(sale.value("total").toDouble(), 450.5);
        QCOMPARE(position(sale, 0), (QJsonObject{{"type", "additionalAttribute"}, {"value", "3372811155"}, {"print", false}}));
        QCOMPARE(position(sale, 1).value("type").toString(), QStringLiteral("position"));

        auto empty = saleOf(QStringLiteral("full"), false, {});
        empty->payments.clear();
        const QJsonObject nothing = build(empty);
        QCOMPARE(nothing.value("items").toArray(), QJsonArray());
        QCOMPARE(nothing.value("payments").toArray(), QJsonArray());
        QCOMPARE(nothing.value("total").toDouble(), 0.0);
    }

    void clientInfo_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QJsonValue>("clientInfo");
        QTest::newRow("neither") << "" << "" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("phone") << "+79990001122" << "" << QJsonValue(QJsonObject{{"emailOrPhone", "+79990001122"}});
        QTest::newRow("e-mail") << "" << "a@b.ru" << QJsonValue(QJsonObject{{"emailOrPhone", "a@b.ru"}});
        QTest::newRow("both: the e-mail") << "+79990001122" << "a@b.ru" << QJsonValue(QJsonObject{{"emailOrPhone", "a@b.ru"}});
    }
    void clientInfo()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QJsonValue, clientInfo);
        auto task = saleOf(QStringLiteral("full"), false);
        task->phone = phone;
        task->email = email;
        QCOMPARE(build(task).value("clientInfo"), clientInfo);
    }

    // Elements before and after the receipt become print items.
    void preAndPostItems()
    {
        auto task = saleOf(QStringLiteral("full"), false);
        task->preItems << new Printing::Text(QStringLiteral("Заказ № 41"), Qt::AlignCenter, true, true);
        task->postItems << new Printing::Line << new Printing::Text(QStringLiteral("Спасибо!"));
        const QJsonObject sale = build(task);
        QCOMPARE(sale.value("preItems").toArray(),
                 (QJsonArray{QJsonObject{{"type", "text"}, {"text", "Заказ № 41"}, {"font", 0}, {"wrap", "words"}, {"alignment", "center"},
                                         {"doubleWidth", true}, {"doubleHeight", true}}}));
        const QJsonArray post = sale.value("postItems").toArray();
        QCOMPARE(post.size(), 2);
        QCOMPARE(post.at(0).toObject().value("text").toString(), QString(64, '_'));
        QCOMPARE(post.at(1).toObject().value("alignment").toString(), QStringLiteral("left"));
    }
};

QTEST_MAIN(TestAtolSellTask)
#include "tst_atolselltask.moc"

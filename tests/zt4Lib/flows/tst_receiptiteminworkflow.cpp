#include "support/QueuedTurns.h"
#include "PrinterStandin.h"
#include "flows/FlowFactory.h"
#include "flows/ReceiptItemInWorkFlow.h"
#include "services/printing/PrintService.h"
#include "services/printing/PrintingException.h"
#include "services/printing/devices/pos/SPosPrinter.h"
#include "support/ItemFlowTestCase.h"
#include "support/KktServiceFixtures.h"
#include "support/RecordingPrintService.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using Outcome = RecordingPrintService::Outcome;

namespace {

const QString kFlow = QStringLiteral("change_receipt_item_in_work");
const QString kReceipt = QStringLiteral("r-kitchen");
constexpr int kKitchen = 1;
constexpr int kBar = 2;
// No printer takes this department's tickets.
constexpr int kNoPrinter = -1;

QStringList texts(const QVariantList &values)
{
    QStringList list;
    for (const QVariant &value : values)
        list << value.toString();
    return list;
}

QStringList pair(const AppException &e)
{
    return {e.message(), e.description()};
}

} // namespace

// The kitchen dispatch over a current order whose dishes belong to a kitchen
// (two lines), a bar (one line) and no department (one line), with the
// print service replaced by a recording one, or the core's own printing to
// the printer stand-in.
class TestReceiptItemInWorkFlow : public QObject, public ItemFlowTestCase
{
    Q_OBJECT
private:
    std::unique_ptr<RecordingPrintService> m_printer;

    static void route(Printing::IPrintService *printer)
    {
        FlowFactory::add(kFlow, [printer](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
            AppServices routed = services;
            if (printer)
                routed.printService = printer;
            return new ReceiptItemInWorkFlow(env, routed, args);
        });
    }

    void setKitchenModule(bool on)
    {
        PointConfig config = env().pointConfig.value();
        config.is_module_kitchen = on;
        env().pointConfig.set(config);
    }

    bool inWork(const QString &uuid) const { return column("receipt_item", "in_work", uuid).toInt() == 1; }

    // The departments whose tickets were printed, sorted.
    QList<int> printed() const
    {
        QList<int> departments;
        for (const RecordingPrintService::Print &print : m_printer->prints())
            departments << print.department;
        std::sort(departments.begin(), departments.end());
        return departments;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(insert("department", {{"id", kKitchen}, {"name", "Кухня"}}));
        QVERIFY(insert("department", {{"id", kBar}, {"name", "Бар"}}));
        QVERIFY(insert("department", {{"id", 3}, {"name", "Закрытый цех"}, {"deleted_at", 1700000000}}));
        QVERIFY(exec("UPDATE menu SET department_id = ? WHERE id = ?", {kKitchen, int(Dish)}));
        QVERIFY(exec("UPDATE menu SET department_id = ? WHERE id = ?", {kBar, int(SideDish)}));
        QVERIFY(exec("UPDATE menu SET department_id = ? WHERE id = ?", {3, int(Vodka)}));
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine("k1", kReceipt, Dish, 20000, 1));
        QVERIFY(addLine("k2", kReceipt, Dish, 20000, 2));
        QVERIFY(addLine("b1", kReceipt, SideDish, 10000, 3));
        QVERIFY(addLine("n1", kReceipt, Beer, 30000, 4));
        QVERIFY(addLine("v1", kReceipt, Vodka, 25000, 5));
        m_printer = std::make_unique<RecordingPrintService>();
        route(m_printer.get());
    }
    void cleanup()
    {
        drop();
        route(nullptr);
        m_printer.reset();
    }

    // Each department goes its own way: a failure or an empty ticket holds
    // back only that department's lines, a department without a printer is
    // marked only with the kitchen module, and the answer carries the failure.
    void departments_data()
    {
        QTest::addColumn<int>("kitchen");
        QTest::addColumn<int>("bar");
        QTest::addColumn<bool>("module");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<bool>("kitchenMarked");
        QTest::addColumn<bool>("barMarked");
        QTest::addColumn<QList<int>>("printed");

        const int ok = int(Outcome::Printed);
        const QStringList none;
        const QStringList noPrinter{"Нет принтеров для печати", "Проверьте настройки принтеров"};
        QTest::newRow("both printed") << ok << ok << false << none << true << true << QList<int>{kKitchen, kBar};
        QTest::newRow("kitchen printer fails")
            << int(Outcome::Failed) << ok << false << pair(PrintingException(PrintingException::PrinterNotConnected))
            << false << true << QList<int>{kKitchen, kBar};
        QTest::newRow("kitchen print fails with a text")
            << int(Outcome::FailedText) << ok << false << QStringList{"Не удалось напечатать документ", ""} << false
            << true << QList<int>{kKitchen, kBar};
        QTest::newRow("kitchen print throws before answering")
            << int(Outcome::ThrownAtOnce) << ok << false << pair(PrintingException(PrintingException::SettingsNotFound))
            << false << true << QList<int>{kKitchen, kBar};
        QTest::newRow("kitchen has nothing to print")
            << int(Outcome::NothingToPrint) << ok << false << none << false << true << QList<int>{kKitchen, kBar};
        QTest::newRow("nothing to print anywhere") << int(Outcome::NothingToPrint) << int(Outcome::NothingToPrint)
                                                   << false << none << false << false << QList<int>{kKitchen, kBar};
        QTest::newRow("kitchen without printer") << kNoPrinter << ok << false << none << false << true
                                                 << QList<int>{kBar};
        QTest::newRow("kitchen without printer, kitchen module")
            << kNoPrinter << ok << true << none << true << true << QList<int>{kBar};
        QTest::newRow("no printer") << kNoPrinter << kNoPrinter << false << noPrinter << false << false << QList<int>{};
        QTest::newRow("no printer, kitchen module")
            << kNoPrinter << kNoPrinter << true << none << true << true << QList<int>{};
    }
    void departments()
    {
        QFETCH(int, kitchen);
        QFETCH(int, bar);
        QFETCH(bool, module);
        QFETCH(QStringList, result);
        QFETCH(bool, kitchenMarked);
        QFETCH(bool, barMarked);
        QFETCH(QList<int>, printed);
        if (kitchen != kNoPrinter)
            m_printer->setOutcome(kKitchen, Outcome(kitchen));
        if (bar != kNoPrinter)
            m_printer->setOutcome(kBar, Outcome(bar));
        setKitchenModule(module);

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(texts(dispatch(kFlow)), result);
        QCOMPARE(this->printed(), printed);
        QCOMPARE(inWork("k1"), kitchenMarked);
        QCOMPARE(inWork("k2"), kitchenMarked);
        QCOMPARE(inWork("b1"), barMarked);
        // Without a department, or of a department no longer kept, a dish never goes.
        QVERIFY(!inWork("n1"));
        QVERIFY(!inWork("v1"));

        QStringList expectedQueue;
        if (kitchenMarked)
            expectedQueue << "k1" << "k2";
        if (barMarked)
            expectedQueue << "b1";
        QStringList queued = queuedUuids("receipt_item");
        queued.sort();
        expectedQueue.sort();
        QCOMPARE(queued, expectedQueue);
        // Only the two fields the dispatch sets travel.
        for (const QJsonObject &body : this->queued("receipt_item")) {
            QStringList keys = body.keys();
            keys.sort();
            QCOMPARE(keys, (QStringList{"created_at", "in_work", "updated_at", "uuid"}));
            QCOMPARE(body.value("in_work"), QJsonValue(true));
            QVERIFY(body.value("updated_at").toInteger() >= before);
            QCOMPARE(column("receipt_item", "updated_at", body.value("uuid").toString()).toLongLong(),
                     body.value("updated_at").toInteger());
        }
        if (!kitchenMarked)
            QCOMPARE(column("receipt_item", "updated_at", "k1").toLongLong(), 1700000101LL);
        // The number the tickets carried goes out with the order, once: the guest's on every terminal.
        const QList<QJsonObject> orders = this->queued("order");
        QCOMPARE(orders.size(), kitchenMarked || barMarked ? 1 : 0);
        for (const QJsonObject &body : orders) {
            QCOMPARE(body.value("uuid").toString(), kOrder);
            QCOMPARE(body.value("printed_number").toInt(), column("order", "number", kOrder).toInt());
        }
    }

    // A department's lines are written only once its own ticket is out, and
    // only in_work and updated_at: what another terminal changed on a line
    // while the tickets printed stays.
    void marksEachDepartmentAfterItsOwnPrint()
    {
        m_printer->setOutcome(kKitchen, Outcome::Held);
        m_printer->setOutcome(kBar, Outcome::Held);
        TestSupport::JsCallback callback;
        core().dispatch(kFlow, {}, callback.function());
        QTRY_COMPARE(m_printer->prints().size(), 2);
        QVERIFY(TestSupport::settleTurns());
        QVERIFY(!inWork("k1") && !inWork("b1"));
        QCOMPARE(queuedCount(), 0);

        QVERIFY(exec("UPDATE receipt_item SET comment = ?, quantity = ? WHERE uuid = ?", {"без лука", 3, "k1"}));
        QVERIFY(m_printer->release(kBar));
        QTRY_VERIFY(inWork("b1"));
        QVERIFY(TestSupport::settleTurns());
        QVERIFY(!inWork("k1") && !inWork("k2"));
        QCOMPARE(callback.calls().size(), 0);

        QVERIFY(m_printer->release(kKitchen));
        QVERIFY(callback.waitForCall());
        QCOMPARE(callback.calls().first().toList(), QVariantList());
        QVERIFY(inWork("k1") && inWork("k2"));
        QCOMPARE(column("receipt_item", "comment", "k1").toString(), QStringLiteral("без лука"));
        QCOMPARE(column("receipt_item", "quantity", "k1").toDouble(), 3.0);
    }

    // The number a kitchen ticket carried stays the order's, whatever writes its row afterwards.
    void aNumberSentToTheKitchenStays()
    {
        m_printer->setOutcome(kKitchen, Outcome::Printed);
        m_printer->setOutcome(kBar, Outcome::Printed);
        TestSupport::JsCallback callback;
        core().dispatch(kFlow, {}, callback.function());
        QVERIFY(callback.waitForCall());
        QVERIFY(inWork("k1"));
        QVERIFY(exec("UPDATE `order` SET number = 42 WHERE uuid = ?", {kOrder}));
        QCOMPARE(column("order", "number", kOrder).toInt(), 41);
    }

    // A dish removed with a cause after it went out comes back once, on a
    // cancellation ticket; one removed without a cause never does; a dispatch
    // with nothing new prints nothing.
    void cancellationAndNothingNew()
    {
        m_printer->setOutcome(kKitchen, Outcome::Printed);
        m_printer->setOutcome(kBar, Outcome::Printed);
        QCOMPARE(texts(dispatch(kFlow)), QStringList());
        QCOMPARE(m_printer->prints().size(), 2);

        // Removal after sending puts a line back out of work (the quantity flow does so).
        const qint64 removed = QDateTime::currentSecsSinceEpoch();
        QVERIFY(exec("UPDATE receipt_item SET deleted_at = ?, deleted_reason = ?, in_work = 0 WHERE uuid = ?",
                     {removed, "Гость отказался", "k1"}));
        QVERIFY(exec("UPDATE receipt_item SET deleted_at = ?, deleted_reason = '', in_work = 0 WHERE uuid = ?",
                     {removed, "k2"}));
        QVERIFY(exec("UPDATE receipt_item SET deleted_at = ?, in_work = 0 WHERE uuid = ?", {removed, "b1"}));
        // Queued with the removal, as the quantity flow does.
        for (const char *line : {"k1", "k2", "b1"}) {
            const QJsonObject body{{"uuid", line}, {"deleted_at", removed}, {"in_work", false}};
            QVERIFY(exec("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) VALUES (?, ?, 'receipt_item', ?, 0)",
                         {QStringLiteral("removal-%1").arg(QLatin1String(line)), QLatin1String(line),
                          QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))}));
        }
        const qlonglong queuedBefore = queuedCount();
        const qsizetype linesBefore = queuedUuids("receipt_item").size();

        QCOMPARE(texts(dispatch(kFlow)), QStringList());
        const QList<RecordingPrintService::Print> prints = m_printer->prints();
        QCOMPARE(prints.size(), 3);
        QCOMPARE(prints.last().department, kKitchen);
        const QString ticket = prints.last().lines.join('\n');
        QVERIFY2(ticket.contains(QStringLiteral("Отмена блюда")), qPrintable(ticket));
        QCOMPARE(ticket.count(QStringLiteral("Блюдо 10")), 1);
        QVERIFY(inWork("k1"));
        QVERIFY(!inWork("k2") && !inWork("b1"));
        QCOMPARE(queuedUuids("receipt_item").mid(linesBefore), QStringList{"k1"});

        QCOMPARE(texts(dispatch(kFlow)),
                 (QStringList{"Нет принтеров для печати", "Проверьте настройки принтеров"}));
        QCOMPARE(m_printer->prints().size(), 3);
        QCOMPARE(queuedCount(), queuedBefore + 1);
    }

    // Through the core's own print service: one ESC/POS printer on 127.0.0.1
    // takes the tickets of both departments and gets exactly one each.
    void realPrinter()
    {
        route(nullptr);
        PrinterStandin standin;
        QVERIFY(standin.listen());
        auto *service = static_cast<Printing::PrintService *>(core().services().printService);
        // The run command's demo printer, which takes every department's tickets.
        const QJsonObject settings = Printing::PrintService::demoPrinterSettings(
            QStringLiteral("127.0.0.1:%1").arg(standin.port()), {kKitchen, kBar});
        service->factory()->adopt(new Printing::SPosPrinter(settings));
        QCOMPARE(texts(dispatch(kFlow)), QStringList());
        QTRY_COMPARE(standin.finishedCount(), 2);
        QTRY_COMPARE(standin.connectionCount(), 2);
        QVERIFY(inWork("k1") && inWork("k2") && inWork("b1"));
        QVERIFY(!inWork("n1"));
    }
};

QTEST_MAIN(TestReceiptItemInWorkFlow)
#include "tst_receiptiteminworkflow.moc"

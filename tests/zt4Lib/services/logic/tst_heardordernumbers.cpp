#include "db/AsyncSQLQuery.h"
#include "flows/FlowFactory.h"
#include "flows/PrintPrecheckFlow.h"
#include "records/Receipt.h"
#include "queries/OrderNumberFacts.h"
#include "services/logic/HeardOrderNumbers.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/PointKeys.h"
#include "support/FlowTestCase.h"
#include "support/PointFiles.h"
#include "support/RecordingPrintService.h"
#include "support/SellFixtures.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

// Two terminals of one point, each with its own point database, open an order
// while apart: both draw the shift's next number. Once each has heard the
// other's order, the open one whose number nothing printed takes the next
// number on its own terminal (of two unprinted, the later by creation time,
// then uuid; a paid or closed one holds its number as a printed one does), and
// both cashiers are told the same; two printed ones both keep their numbers
// and both cashiers are told. A number printed here never moves, whatever a
// received row says.
class TestHeardOrderNumbers : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kFromA = QStringLiteral("tr-aaaa");
    static inline const QString kFromB = QStringLiteral("tr-bbbb");
    QString m_pathA;
    QString m_pathB;
    qlonglong m_sentA = 0;
    qlonglong m_sentB = 0;

    void use(const QString &path) { QVERIFY(PointFiles::use(db(), path)); }
    QJsonObject message(qlonglong *sent) { return PointFiles::queuedAfter(db(), sent); }

    // As a peer's message reaches this terminal: through its own updater, so that
    // whatever follows a received order follows here too.
    void hear(const QJsonObject &content, const QString &from)
    {
        QVERIFY(!content.isEmpty());
        QVERIFY(TestSupport::waitFor(core().mqttSyncDBService()->updater()->update(PointKeys::proven(from.mid(3), content)), 30000));
        TestSupport::settlePoolWork();
    }

    // The open orders of the shift, "uuid:number", by uuid.
    QStringList numbers() const
    {
        return rows(QStringLiteral("SELECT uuid || ':' || number FROM `order` WHERE shift_uuid = '%1' "
                                   "AND deleted_at IS NULL ORDER BY uuid")
                        .arg(kShift));
    }

    int numberOf(const QString &uuid) const
    {
        return scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {uuid}).toInt();
    }

    // The order on A opened a minute before B's, as its stored row and the message that carries it say.
    QJsonObject openedAMinuteEarlier(const QString &uuid)
    {
        [&] { QVERIFY(exec(QStringLiteral("UPDATE `order` SET created_at = created_at - 60 WHERE uuid = ?"), {uuid})); }();
        QJsonObject fromA = message(&m_sentA);
        QJsonArray orders = fromA.value(QStringLiteral("order")).toArray();
        for (qsizetype i = 0; i < orders.size(); ++i) {
            QJsonObject row = orders.at(i).toObject();
            row[QStringLiteral("created_at")] = row.value(QStringLiteral("created_at")).toInteger() - 60;
            orders[i] = row;
        }
        fromA[QStringLiteral("order")] = orders;
        return fromA;
    }

    // What a pre-bill printed here leaves stored: the row marked and queued, and the number printed.
    void printHere(const QString &uuid)
    {
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_printed_predcheck = 1, updated_at = updated_at + 1 "
                                    "WHERE uuid = ?"),
                     {uuid}));
        const QString key = uuid;
        QVERIFY(TestSupport::waitFor(AsyncSQLQuery::offGuiThread([key]() {
            OrderNumberFacts::printedHere(key, QDateTime::currentSecsSinceEpoch());
        })));
        Order order = stored(uuid);
        order.markAllChanged();
        QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(&order)));
    }

    // A opens an order, then B opens one and prints its pre-bill, neither hearing the other: both
    // are №1. Leaves B in use and A's order's message in `madeOnA`.
    void openApartPrintOnB(QString *onA, QString *onB, QJsonObject *madeOnA)
    {
        use(m_pathA);
        *onA = createOrder();
        QVERIFY(!onA->isEmpty());
        *madeOnA = message(&m_sentA);
        use(m_pathB);
        *onB = createOrder();
        QVERIFY(!onB->isEmpty());
        printHere(*onB);
    }

    // What a bill paid here leaves stored: its receipt paid and printed, the order paid and
    // closed, both queued; stamped `at` when given, else a second after its last change.
    void closeHere(const QString &uuid, qint64 at = 0)
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid, is_printed, "
                                    "created_at, updated_at) SELECT ?, shift_uuid, uuid, 'sell', 1, 1, created_at, "
                                    "updated_at FROM `order` WHERE uuid = ?"),
                     {QUuid::createUuid().toString(QUuid::WithoutBraces), uuid}));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_paid = 1, is_closed = 1, closed_at = ifnull(?, updated_at + 1), "
                                    "updated_at = ifnull(?, updated_at + 1) WHERE uuid = ?"),
                     {at ? QVariant(at) : QVariant(), at ? QVariant(at) : QVariant(), uuid}));
        Receipt receipt;
        QSqlQuery query(db());
        QVERIFY(query.prepare(QStringLiteral("SELECT * FROM receipt WHERE order_uuid = ?")));
        query.addBindValue(uuid);
        QVERIFY(query.exec() && query.next());
        receipt.fromRow(query);
        query.finish();
        receipt.markAllChanged();
        QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(&receipt)));
        Order order = stored(uuid);
        order.markAllChanged();
        QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(&order)));
    }

    Order stored(const QString &uuid) const
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"));
        query.addBindValue(uuid);
        Order order;
        if (query.exec() && query.next())
            order.fromRow(query);
        return order;
    }

    int distinctNumbers() const
    {
        return scalar(QStringLiteral("SELECT COUNT(DISTINCT number) FROM `order` WHERE shift_uuid = ?"), {kShift})
            .toInt();
    }

    // What the cashier was told since the last look, as the screen gets it: an attention push.
    static QStringList texts(QSignalSpy *spy)
    {
        QStringList list;
        for (const QList<QVariant> &signal : std::as_const(*spy)) {
            if (signal.at(0).toInt() == static_cast<int>(PushType::Attention))
                list << signal.at(1).toString();
        }
        spy->clear();
        return list;
    }

    QString createOrder()
    {
        const QVariantList answer = dispatch(QStringLiteral("create_order"), {});
        return answer.isEmpty() ? env().order.value().uuid : QString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(openShift());
        m_pathA = db().databaseName();
        m_pathB = m_pathA + QStringLiteral(".b");
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {m_pathB}));
        m_sentA = m_sentB = scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM sync")).toLongLong();
    }

    void cleanup()
    {
        use(m_pathA);
        drop();
    }

    // Which of two orders opened apart under one number moves, on whose terminal, and who is
    // told: a paid or closed order holds its number as a printed one does, and both cashiers
    // are told the same.
    void twoOrdersOpenedApart_data()
    {
        QTest::addColumn<bool>("printedOnA");
        QTest::addColumn<bool>("printedOnB");
        QTest::addColumn<QString>("closed");
        QTest::newRow("neither printed: the later moves") << false << false << "";
        QTest::newRow("the earlier printed") << true << false << "";
        QTest::newRow("the later printed: the earlier moves") << false << true << "";
        QTest::newRow("both printed: both keep, both told") << true << true << "";
        QTest::newRow("the earlier closed: the later moves") << false << false << "A";
        QTest::newRow("the later closed: the earlier moves") << false << false << "B";
        QTest::newRow("the later closed, the earlier printed: both keep, both told") << true << false << "B";
    }
    void twoOrdersOpenedApart()
    {
        QFETCH(bool, printedOnA);
        QFETCH(bool, printedOnB);
        QFETCH(QString, closed);
        // A paid bill went out on paper.
        printedOnA = printedOnA || closed == QLatin1String("A");
        printedOnB = printedOnB || closed == QLatin1String("B");
        QSignalSpy told(&core(), &AppCore::push);
        use(m_pathA);
        const QString onA = createOrder();
        QVERIFY(!onA.isEmpty());
        if (closed == QLatin1String("A"))
            closeHere(onA);
        else if (printedOnA)
            printHere(onA);
        const QJsonObject fromA = openedAMinuteEarlier(onA);
        use(m_pathB);
        const QString onB = createOrder();
        QVERIFY(!onB.isEmpty());
        if (closed == QLatin1String("B"))
            closeHere(onB);
        else if (printedOnB)
            printHere(onB);
        const QJsonObject fromB = message(&m_sentB);
        QCOMPARE(numberOf(onB), 1);

        // B's is the later; it yields unless it alone holds its number. Two printed ones both stay.
        const bool bMoves = !printedOnB;
        const bool aMoves = printedOnB && !printedOnA;
        const QString moves = bMoves ? onB : (aMoves ? onA : QString());
        auto expected = [&] {
            QStringList list{QStringLiteral("%1:%2").arg(onA).arg(aMoves ? 2 : 1),
                             QStringLiteral("%1:%2").arg(onB).arg(bMoves ? 2 : 1)};
            list.sort();
            return list;
        };

        use(m_pathB);
        hear(fromA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        const QStringList toldOnB = texts(&told);
        const QJsonObject renumberedOnB = message(&m_sentB);
        use(m_pathA);
        hear(fromB, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        const QStringList toldOnA = texts(&told);
        const QJsonObject renumberedOnA = message(&m_sentA);

        // Only the mover's own terminal numbers it anew, queues it and tells its cashier at once.
        const QString both = HeardOrderNumbers::bothPrintedText(1);
        // Each cashier reads whose order moved and whose keeps the number, from its side.
        const QString movedHere = HeardOrderNumbers::movedText(1, 2, true, false);
        const QString movedThere = HeardOrderNumbers::movedText(1, 2, false, true);
        QCOMPARE(toldOnB, bMoves ? QStringList{movedHere} : (printedOnA && printedOnB ? QStringList{both} : QStringList{}));
        QCOMPARE(toldOnA, aMoves ? QStringList{movedHere} : (printedOnA && printedOnB ? QStringList{both} : QStringList{}));
        const QJsonArray queuedOnB = renumberedOnB.value(QStringLiteral("order")).toArray();
        const QJsonArray queuedOnA = renumberedOnA.value(QStringLiteral("order")).toArray();
        QCOMPARE(queuedOnB.size(), bMoves ? 1 : 0);
        QCOMPARE(queuedOnA.size(), aMoves ? 1 : 0);
        for (const QJsonArray &queued : {queuedOnA, queuedOnB}) {
            if (!queued.isEmpty()) {
                QCOMPARE(queued.first()[QStringLiteral("uuid")].toString(), moves);
                QCOMPARE(queued.first()[QStringLiteral("number")].toInt(), 2);
            }
        }

        // The new number reaches the other terminal, whose cashier is told the same; both hold
        // the same numbers, and the next order on either takes a number no order of the shift had.
        if (bMoves) {
            hear(renumberedOnB, kFromB);
            QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
            QCOMPARE(texts(&told), QStringList{movedThere});
        }
        QTRY_COMPARE_WITH_TIMEOUT(numbers(), expected(), 30000);
        use(m_pathB);
        if (aMoves) {
            hear(renumberedOnA, kFromA);
            QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
            QCOMPARE(texts(&told), QStringList{movedThere});
        }
        QTRY_COMPARE_WITH_TIMEOUT(numbers(), expected(), 30000);
        // Told once: hearing again tells nothing more.
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        use(m_pathA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(texts(&told), QStringList{});
        const QString next = createOrder();
        QCOMPARE(numberOf(next), moves.isEmpty() ? 2 : 3);
    }

    // A pre-bill printed of an order whose number another open order holds, before the numbers
    // were judged: an order that yields by the rule takes the shift's next number before its
    // pre-bill carries one, whichever terminal made it; one that keeps it prints it, and the other
    // moves on its own terminal. Either way both terminals end with one order per number.
    void aPreBillCarriesTheNumberOfOneOrder_data()
    {
        QTest::addColumn<bool>("printTheLater");
        QTest::newRow("the later one's pre-bill: it moves first") << true;
        QTest::newRow("the earlier one's pre-bill: it keeps its number") << false;
    }
    void aPreBillCarriesTheNumberOfOneOrder()
    {
        QFETCH(bool, printTheLater);
        RecordingPrintService printer;
        printer.setOutcome(0, RecordingPrintService::Outcome::Printed);
        FlowFactory::add(QStringLiteral("print_precheck"),
                         [&printer](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
                             AppServices routed = services;
                             routed.printService = &printer;
                             return new PrintPrecheckFlow(env, routed, args);
                         });
        // The flow goes back to the core's printers however the test ends.
        const auto restored = qScopeGuard([] {
            FlowFactory::add(QStringLiteral("print_precheck"),
                             [](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
                                 return new PrintPrecheckFlow(env, services, args);
                             });
        });
        use(m_pathA);
        const QString onA = createOrder();
        QVERIFY(!onA.isEmpty());
        const QJsonObject fromA = openedAMinuteEarlier(onA);
        use(m_pathB);
        const QString onB = createOrder();
        QVERIFY(!onB.isEmpty());
        const QJsonObject fromB = message(&m_sentB);

        // A, hearing B's order, prints a pre-bill of one of the two №1.
        use(m_pathA);
        hear(fromB, kFromB);
        const QString printed = printTheLater ? onB : onA;
        // A dish on its bill, as the pre-bill lists it.
        QVERIFY(SellFixtures::addReferences(db()));
        const QString receipt = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, legal_entity_id, created_at, "
                                    "updated_at) VALUES (?, ?, ?, 'full', 1, 1, 1)"),
                     {receipt, kShift, printed}));
        QVERIFY(SellFixtures::addLine(db(), {.uuid = receipt + QStringLiteral("-line"), .receipt = receipt,
                                             .menu = SellFixtures::Soup, .price = 15000, .total = 15000,
                                             .menuPrice = 15000}));
        env().order.set(stored(printed));
        const QVariantList refused = dispatch(QStringLiteral("print_precheck"), {});
        QVERIFY2(refused.isEmpty(), qPrintable(QVariant(refused).toStringList().join(QLatin1Char('|'))));
        QCOMPARE(printer.prints().size(), 1);
        const int number = printTheLater ? 2 : 1;
        QVERIFY2(printer.prints().at(0).lines.contains(QStringLiteral("| Номер заказа | %1 |").arg(number)),
                 qPrintable(printer.prints().at(0).lines.join(QLatin1Char('\n'))));
        QCOMPARE(numberOf(printed), number);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        const QJsonObject fromAAfter = message(&m_sentA);

        // B hears it: whichever was printed keeps the number it carries; the other has moved.
        use(m_pathB);
        hear(fromA, kFromA);
        hear(fromAAfter, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        const QJsonObject fromBAfter = message(&m_sentB);
        use(m_pathA);
        // B's own order yields to A's earlier one there too.
        QVERIFY(!fromBAfter.value(QStringLiteral("order")).toArray().isEmpty());
        hear(fromBAfter, kFromB);
        QStringList expected{QStringLiteral("%1:1").arg(onA), QStringLiteral("%1:2").arg(onB)};
        expected.sort();
        QTRY_COMPARE_WITH_TIMEOUT(numbers(), expected, 30000);
        use(m_pathB);
        QTRY_COMPARE_WITH_TIMEOUT(numbers(), expected, 30000);
    }

    // A received row never moves a number printed here: not a row of the order itself with
    // another number, nor made-up open orders of its number, however many.
    void aPrintedNumberStaysWhateverIsReceived_data()
    {
        QTest::addColumn<int>("forged");
        QTest::addColumn<bool>("forgedPrinted");
        QTest::newRow("its own row renumbered") << 0 << false;
        QTest::newRow("one unprinted order of its number") << 1 << false;
        QTest::newRow("one printed order of its number") << 1 << true;
        QTest::newRow("a thousand of them") << 1000 << false;
    }
    void aPrintedNumberStaysWhateverIsReceived()
    {
        QFETCH(int, forged);
        QFETCH(bool, forgedPrinted);
        use(m_pathA);
        const QString onA = createOrder();
        QVERIFY(!onA.isEmpty());
        printHere(onA);
        QCOMPARE(numberOf(onA), 1);
        QJsonArray rows;
        if (forged == 0) {
            QJsonObject row = stored(onA).toJson();
            row[QStringLiteral("number")] = 42;
            row[QStringLiteral("updated_at")] = row.value(QStringLiteral("updated_at")).toInteger() + 1;
            rows << row;
        }
        for (int i = 0; i < forged; ++i) {
            QJsonObject row = stored(onA).toJson();
            row[QStringLiteral("uuid")] = QStringLiteral("f0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
            row[QStringLiteral("number")] = i + 1;
            row[QStringLiteral("created_at")] = row[QStringLiteral("created_at")].toInteger() - 3600;
            row[QStringLiteral("is_printed_predcheck")] = forgedPrinted;
            row[QStringLiteral("printed_number")] = forgedPrinted ? QJsonValue(i + 1) : QJsonValue();
            rows << row;
        }
        QSignalSpy told(&core(), &AppCore::push);
        hear(QJsonObject{{QStringLiteral("order"), rows}}, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(numberOf(onA), 1);
        // Another terminal's orders are not this terminal's to number.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE number > 1000")).toInt(), 0);
        QCOMPARE(texts(&told), forgedPrinted ? QStringList{HeardOrderNumbers::bothPrintedText(1)} : QStringList{});
    }

    // Two open orders shared a number; A moved its own, nothing printed, and printed it under the
    // new number while B, not knowing, paid it under the old one. The guest holds the new number:
    // each terminal keeps it whichever row arrives, though the payer's is the newer, and each that
    // held it against a row of the old number sends it anew, as late as that row, so whoever took
    // the payer's row (the back office) takes the printed number over it.
    void aMovedAndPrintedNumberStaysWhenThePayerHadTheOldOne()
    {
        QString onA;
        QString onB;
        QJsonObject madeOnA;
        openApartPrintOnB(&onA, &onB, &madeOnA);
        if (QTest::currentTestFailed())
            return;
        const QJsonObject madeOnB = message(&m_sentB);
        hear(madeOnA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(numberOf(onA), 1);

        // A hears B's printed №1: its own moves to №2 and goes out on a pre-bill.
        use(m_pathA);
        hear(madeOnB, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(numberOf(onA), 2);
        printHere(onA);
        const QJsonObject printedOnA = message(&m_sentA);
        const qint64 printedAt = stored(onA).updated_at;

        // B pays it later, under the №1 it holds.
        use(m_pathB);
        const qint64 paidAt = printedAt + 1;
        closeHere(onA, paidAt);
        const QJsonObject paidOnB = message(&m_sentB);
        QCOMPARE(paidOnB.value(QStringLiteral("order")).toArray().last()[QStringLiteral("number")].toInt(), 1);

        // What each terminal sends after hearing the other: the order under №2, not older than the payment.
        const auto sentAnew = [this, &onA, paidAt](qlonglong *sent) {
            QStringList rows;
            for (const QJsonValue &row : message(sent).value(QStringLiteral("order")).toArray()) {
                if (row[QStringLiteral("uuid")].toString() == onA)
                    rows << QStringLiteral("%1 %2").arg(row[QStringLiteral("number")].toInt())
                                .arg(row[QStringLiteral("updated_at")].toInteger() >= paidAt ? "late" : "early");
            }
            return rows;
        };
        // B hears A's older rows: the number printed stays the order's, the payment too.
        hear(printedOnA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(numberOf(onA), 2);
        QCOMPARE(stored(onA).is_paid, true);
        QCOMPARE(sentAnew(&m_sentB), QStringList{QStringLiteral("2 late")});
        // A hears the payer's newer row of №1: paid, and still №2.
        use(m_pathA);
        hear(paidOnB, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(numberOf(onA), 2);
        QCOMPARE(stored(onA).is_paid, true);
        QCOMPARE(sentAnew(&m_sentA), QStringList{QStringLiteral("2 late")});
        QCOMPARE(numberOf(onB), 1);
    }

    // A site's order is told apart by its source: its number beside a point's order moves neither.
    void aSiteOrderOfTheSameNumberMovesNothing()
    {
        use(m_pathA);
        const QString onA = createOrder();
        QVERIFY(!onA.isEmpty());
        QJsonObject row = stored(onA).toJson();
        row[QStringLiteral("uuid")] = QStringLiteral("5e000000-0000-4000-8000-000000000001");
        row[QStringLiteral("source")] = QStringLiteral("site");
        row[QStringLiteral("source_type")] = QStringLiteral("delivery");
        row[QStringLiteral("created_at")] = row[QStringLiteral("created_at")].toInteger() - 3600;
        QSignalSpy told(&core(), &AppCore::push);
        hear(QJsonObject{{QStringLiteral("order"), QJsonArray{row}}}, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE number = 1")).toInt(), 2);
        QCOMPARE(texts(&told), QStringList{});
        QCOMPARE(numberOf(createOrder()), 2);
    }

    // Two of another terminal's orders share a number here (it numbered one while apart from the
    // back office after the other had been renumbered elsewhere): neither is this terminal's to
    // move on hearing them, yet the open one yields before anything printed here carries its
    // number, and the paid one keeps it.
    void aPrintHereMovesAnotherTerminalsOrderBesideAnotherOfIts()
    {
        use(m_pathB);
        const QJsonObject made = stored(createOrder()).toJson();
        use(m_pathA);
        QJsonObject paid = made;
        paid[QStringLiteral("uuid")] = QStringLiteral("0b000000-0000-4000-8000-000000000001");
        paid[QStringLiteral("created_at")] = made.value(QStringLiteral("created_at")).toInteger() - 60;
        paid[QStringLiteral("is_paid")] = true;
        paid[QStringLiteral("is_closed")] = true;
        QJsonObject open = made;
        open[QStringLiteral("uuid")] = QStringLiteral("0b000000-0000-4000-8000-000000000002");
        hear(QJsonObject{{QStringLiteral("order"), QJsonArray{paid, open}}}, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE number = 1")).toInt(), 2);

        const QString printing = open.value(QStringLiteral("uuid")).toString();
        AppEnv *on = &env();
        const QFuture<bool> moved =
            AsyncSQLQuery::offGuiThread([on, printing] { return HeardOrderNumbers::yieldBeforePrinting(on, printing); });
        QVERIFY(TestSupport::waitFor(moved, 30000));
        QVERIFY(moved.result());
        QCOMPARE(numberOf(printing), 2);
        QCOMPARE(numberOf(paid.value(QStringLiteral("uuid")).toString()), 1);
        // Queued as any edit, so its own terminal and the back office hear the new number.
        QStringList sent;
        for (const QJsonValue &row : message(&m_sentA).value(QStringLiteral("order")).toArray())
            sent << QStringLiteral("%1:%2").arg(row[QStringLiteral("uuid")].toString()).arg(row[QStringLiteral("number")].toInt());
        QCOMPARE(sent, QStringList{QStringLiteral("%1:2").arg(printing)});
    }

    // A terminal put back on a copy opens an order under the number of one it paid after the copy,
    // which came back from the office with its payment (the copy lost that it was made here). It
    // moves its own new order and says the number is another order of its own; the peer, holding
    // both, is told of the same move once the new number arrives, naming it another terminal's.
    void aRestoredTerminalsOwnOrdersSharingANumberAreToldOnBoth()
    {
        use(m_pathB);
        const QString terminal = env().terminalUuid.value();
        const QString open = createOrder();
        QVERIFY(!open.isEmpty());
        QJsonObject paid = stored(open).toJson();
        const QString paidUuid = QStringLiteral("0b000000-0000-4000-8000-0000000000a1");
        paid[QStringLiteral("uuid")] = paidUuid;
        paid[QStringLiteral("created_at")] = paid.value(QStringLiteral("created_at")).toInteger() - 60;
        paid[QStringLiteral("is_paid")] = true;
        paid[QStringLiteral("is_closed")] = true;
        // The paid order as the office gave it back: its receipt paid by this terminal.
        QVERIFY(exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, is_paid, is_closed, created_at, "
                                    "updated_at) VALUES (?, ?, ?, 1, 1, ?, ?)"),
                     {paidUuid, kShift, numberOf(open), paid.value(QStringLiteral("created_at")).toInteger(),
                      paid.value(QStringLiteral("created_at")).toInteger()}));
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, type, is_paid, created_at, "
                                    "updated_at) VALUES ('r-back', ?, ?, 'full', 1, 1, 1)"),
                     {paidUuid, kShift}));
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_payment (uuid, receipt_uuid, payment_type_id, amount, "
                                    "terminal_uuid, created_at, updated_at) VALUES ('p-back', 'r-back', 1, 100, ?, 1, 1)"),
                     {terminal}));
        const int shared = numberOf(open);
        QSignalSpy told(&core(), &AppCore::push);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        const int next = numberOf(open);
        QVERIFY(next != shared);
        QCOMPARE(texts(&told), QStringList{HeardOrderNumbers::movedText(shared, next, true, true)});
        const QJsonObject renumbered = message(&m_sentB);

        // The peer heard both orders under one number before, and now the move.
        QJsonObject before = stored(open).toJson();
        before[QStringLiteral("number")] = shared;
        use(m_pathA);
        hear(QJsonObject{{QStringLiteral("order"), QJsonArray{paid, before}}}, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(texts(&told), QStringList{});
        hear(renumbered, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(texts(&told), QStringList{HeardOrderNumbers::movedText(shared, next, false, false)});
    }

    // One order printed on both terminals apart: A printed it under its №1; B, which had printed
    // an order of its own under №1 and heard of A's order but not of its pre-bill, moved it and
    // printed it under №2. Once each hears the other, the lower stands on both, and B's cashier,
    // whose paper carries №2, is told so, once; A's number stands and A is told nothing of it.
    void oneOrderPrintedApartUnderTwoNumbersKeepsTheLowerAndTellsWhoseGaveWay()
    {
        QString order;
        QString own;
        QJsonObject madeOnA;
        openApartPrintOnB(&order, &own, &madeOnA);
        if (QTest::currentTestFailed())
            return;
        message(&m_sentB);
        hear(madeOnA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));

        use(m_pathA);
        printHere(order);
        QCOMPARE(numberOf(order), 1);
        const QJsonObject printedOnA = message(&m_sentA);

        use(m_pathB);
        AppEnv *on = &env();
        const QFuture<bool> moved =
            AsyncSQLQuery::offGuiThread([on, order] { return HeardOrderNumbers::yieldBeforePrinting(on, order); });
        QVERIFY(TestSupport::waitFor(moved, 30000));
        QVERIFY(moved.result());
        printHere(order);
        QCOMPARE(numberOf(order), 2);
        const QJsonObject printedOnB = message(&m_sentB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));

        QSignalSpy toldB(&core(), &AppCore::push);
        hear(printedOnA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(numberOf(order), 1);
        QCOMPARE(texts(&toldB).count(HeardOrderNumbers::gaveWayText(2, 1)), 1);
        // Heard again, it is not told again.
        hear(printedOnA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(texts(&toldB).count(HeardOrderNumbers::gaveWayText(2, 1)), 0);

        use(m_pathA);
        QSignalSpy toldA(&core(), &AppCore::push);
        hear(printedOnB, kFromB);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(numberOf(order), 1);
        for (const QString &text : texts(&toldA))
            QVERIFY2(!text.startsWith(QStringLiteral("Заказ №1 теперь")), qPrintable(text));
    }

    // A number shared with a removed order leaves both as they are: a removed order holds nothing.
    void aRemovedOrderHoldsNoNumber()
    {
        use(m_pathA);
        const QString onA = createOrder();
        QVERIFY(!onA.isEmpty());
        const QJsonObject fromA = message(&m_sentA);
        use(m_pathB);
        const QString onB = createOrder();
        message(&m_sentB);
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET deleted_at = 1700000500 WHERE uuid = ?"), {onB}));
        hear(fromA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE number = 1")).toInt(), 2);
        QVERIFY(message(&m_sentB).value(QStringLiteral("order")).toArray().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHeardOrderNumbers)
#include "tst_heardordernumbers.moc"

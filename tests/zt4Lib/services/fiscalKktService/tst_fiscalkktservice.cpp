#include "services/codecheck/CodeCheckService.h"
#include "services/fiscalKktService/FiscalKktService.h"
#include "services/fiscalKktService/SharedDocumentNotice.h"
#include "services/kkt/base/SellTask.h"
#include "support/DbTestSupport.h"
#include "support/KktServiceFixtures.h"
#include "support/RecordingMockKktDevice.h"
#include "support/SellFixtures.h"
#include "support/TestSupport.h"

#include <QTest>

using SellFixtures::LineRow;
using TestSupport::KktServiceFixture;

namespace {

constexpr int kLegalEntity = 7;
// Served by a scripted register that refuses what a case asks.
constexpr int kScripted = 9;

Receipt receiptOf(const QString &uuid, const QString &type, const QString &order, bool waitingCorrection = false)
{
    Receipt receipt;
    receipt.uuid = uuid;
    receipt.type = type;
    receipt.order_uuid = order;
    receipt.legal_entity_id = kLegalEntity;
    receipt.waiting_correction = waitingCorrection;
    return receipt;
}

} // namespace

// Fiscalisation of receipts from a real migrated database on the simulated
// register: the task it gets, the stored fiscal row, and the failures that
// must leave no row.
class tst_FiscalKktService : public QObject
{
    Q_OBJECT

    std::unique_ptr<KktServiceFixture> m_fixture;
    std::unique_ptr<CodeCheckService> m_codeCheck;
    std::unique_ptr<FiscalKktService> m_fiscal;
    RecordingMockKktDevice *m_device = nullptr;

    QSqlDatabase db() const { return m_fixture->db->db(); }

    // The stored rows of a receipt as "type total", oldest document first.
    QStringList fiscalRows(const QString &receipt) const
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT type, kkt_total FROM receipt_fiscal "
                                     "WHERE receipt_uuid = ? ORDER BY kkt_doc_number"));
        query.addBindValue(receipt);
        query.exec();
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1 %2").arg(query.value(0).toString()).arg(query.value(1).toInt());
        return rows;
    }

    bool addSale(const QString &receipt, const QList<LineRow> &lines, int cash)
    {
        for (int n = 0; n < lines.size(); ++n) {
            LineRow line = lines.at(n);
            line.receipt = receipt;
            line.uuid = QStringLiteral("%1-line-%2").arg(receipt).arg(n);
            if (!SellFixtures::addLine(db(), line))
                return false;
        }
        return SellFixtures::addPayment(db(), receipt + QStringLiteral("-pay"), receipt, SellFixtures::Cash, cash);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<KktServiceFixture>();
        QVERIFY(SellFixtures::addReferences(db()));
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES "
                                                        "('order-own', 'shift', 41), ('order-current', 'shift', 99)")));
        m_device = new RecordingMockKktDevice(QStringLiteral("kkt-mock"), QStringLiteral("Демо"), kLegalEntity);
        m_fixture->service->factory()->adopt(m_device);
        Order current;
        current.uuid = QStringLiteral("order-current");
        current.number = 99;
        m_fixture->env->order.set(current);
        m_codeCheck = std::make_unique<CodeCheckService>(m_fixture->env.get(), m_fixture->service.get());
        m_fiscal = std::make_unique<FiscalKktService>(m_fixture->env.get(), m_fixture->service.get(), m_codeCheck.get(),
                                                      nullptr);
    }
    void cleanup()
    {
        m_fiscal.reset();
        m_codeCheck.reset();
        m_fixture.reset();
    }

    // Sale, correction and return: the stored type, the register's total in
    // kopecks (the simulated register answers the lines' sum in roubles), and
    // the task fields the arguments set.
    void storesTheRegistersAnswer_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<bool>("waitingCorrection");
        QTest::addColumn<bool>("printOrderNumber");
        // Marking through the integrator for the receipt's legal entity.
        QTest::addColumn<bool>("integrator");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("row");
        // isPrint, change, phone, email, order number, marking by the integrator
        QTest::addColumn<QString>("task");

        const QJsonObject full{{QStringLiteral("type"), true},
                               {QStringLiteral("phone"), QStringLiteral("+79990001122")},
                               {QStringLiteral("email"), QStringLiteral("a@b.ru")},
                               {QStringLiteral("change"), 500},
                               {QStringLiteral("isCorrection"), true}};
        QTest::newRow("sale, electronic by default") << false << false << false << false << QJsonObject{}
                                                     << "sell 1029" << "false 0    false";
        QTest::newRow("sale with every argument; the receipt's own order number")
            << false << false << true << true << full << "sell 1029" << "true 500 +79990001122 a@b.ru 41 true";
        QTest::newRow("a wrongly typed argument takes its default")
            << false << false << false << false
            << QJsonObject{{QStringLiteral("type"), QStringLiteral("true")}, {QStringLiteral("change"), 1.5}}
            << "sell 1029" << "false 0    false";
        QTest::newRow("sale waiting for correction") << false << true << false << false << QJsonObject{}
                                                     << "sellCorrection 1029" << "false 0    false";
        QTest::newRow("return is printed, without change")
            << true << true << false << false
            << QJsonObject{{QStringLiteral("type"), false}, {QStringLiteral("change"), 500}}
            << "sellReturn 1029" << "true 0    false";
        QTest::newRow("return as a correction") << true << false << true << true << full << "sellReturnCorrection 1029"
                                                << "true 0 +79990001122 a@b.ru 41 false";
    }
    void storesTheRegistersAnswer()
    {
        QFETCH(bool, isReturn);
        QFETCH(bool, waitingCorrection);
        QFETCH(bool, printOrderNumber);
        QFETCH(bool, integrator);
        QFETCH(QJsonObject, args);
        QFETCH(QString, row);
        QFETCH(QString, task);

        PointConfig point = m_fixture->env->pointConfig.value();
        point.is_print_order_number_on_fiscal = printOrderNumber;
        m_fixture->env->pointConfig.set(point);
        DocsInBoxConfig docsInBox;
        docsInBox.instances.insert(kLegalEntity, DocsInBoxConfig::InstanceConfig(QStringLiteral("http://127.0.0.1:1"),
                                                                                 QString(), false, false, integrator));
        m_fixture->env->docsInBoxConfig.set(docsInBox);

        // 0.29 roubles stays 29 kopecks: 1000 + 29.
        using namespace SellFixtures;
        QVERIFY(addSale(QStringLiteral("sale"),
                        {{.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000},
                         {.menu = Pizza, .price = 29, .total = 29, .menuPrice = 29, .createdAt = 2}},
                        1029));
        const Receipt sale = receiptOf(QStringLiteral("sale"), Receipt::TYPE_FULL, QStringLiteral("order-own"),
                                       waitingCorrection);
        QString fiscalised = sale.uuid;
        VoidFuture done;
        if (isReturn) {
            QVERIFY(addSale(QStringLiteral("back"),
                            {{.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000},
                             {.menu = Pizza, .price = 29, .total = 29, .menuPrice = 29, .createdAt = 2}},
                            1029));
            QVERIFY(SellFixtures::addFiscal(db(), QStringLiteral("sale-fiscal"), sale.uuid, QStringLiteral("777")));
            fiscalised = QStringLiteral("back");
            done = m_fiscal->standardSellReturn(
                receiptOf(fiscalised, Receipt::TYPE_RETURN, QStringLiteral("order-own"), waitingCorrection), sale,
                args);
        } else {
            done = m_fiscal->standardSell(sale, args);
        }
        QCOMPARE(KktServiceFixture::failureOf(done), QString());
        QCOMPARE(fiscalRows(fiscalised), QStringList{row});

        QCOMPARE(m_device->names(), QStringList{isReturn ? QStringLiteral("SellReturn") : QStringLiteral("Sell")});
        const Kkt::SellTask *sent = m_device->sale();
        QVERIFY(sent);
        const auto word = [](bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); };
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(word(sent->isPrint))
                     .arg(sent->change)
                     .arg(sent->phone, sent->email, sent->orderNumber, word(sent->isMarkingByIntegrator)),
                 task);
        QCOMPARE(sent->receipt.uuid, fiscalised);
        QCOMPARE(sent->baseReceipt.uuid, isReturn ? sale.uuid : QString());
        // The store shows the row at once.
        QCOMPARE(m_fixture->env->receiptFiscalModel.rowCount(), 1);
    }

    // Codes go to the register before the sale, and only when there are any;
    // a new current order first empties the code buffers, once. Each call
    // adds a row of its own.
    void confirmsMarkingCodesFirst_data()
    {
        QTest::addColumn<QString>("markcode");
        QTest::addColumn<bool>("orderChanged");
        QTest::addColumn<QStringList>("tasks");
        const QString code = QStringLiteral("0104600000000000215abc");
        QTest::newRow("no codes") << QString() << true
                                  << QStringList{QStringLiteral("Sell"), QStringLiteral("Sell")};
        QTest::newRow("a marked bottle")
            << code << false
            << QStringList{QStringLiteral("AcceptKmList"), QStringLiteral("Sell"), QStringLiteral("AcceptKmList"),
                           QStringLiteral("Sell")};
        QTest::newRow("a marked bottle in a new order")
            << code << true
            << QStringList{QStringLiteral("ClearKmBuffer"), QStringLiteral("CancelCheckKm"),
                           QStringLiteral("AcceptKmList"), QStringLiteral("Sell"), QStringLiteral("AcceptKmList"),
                           QStringLiteral("Sell")};
    }
    void confirmsMarkingCodesFirst()
    {
        QFETCH(QString, markcode);
        QFETCH(bool, orderChanged);
        QFETCH(QStringList, tasks);
        if (orderChanged) {
            Order next;
            next.uuid = QStringLiteral("order-next");
            m_fixture->env->order.set(next);
        }
        using namespace SellFixtures;
        QVERIFY(addSale(QStringLiteral("sale"),
                        {{.menu = Beer, .price = 15000, .total = 15000, .menuPrice = 15000, .markcode = markcode}},
                        15000));
        const Receipt sale = receiptOf(QStringLiteral("sale"), Receipt::TYPE_FULL, QStringLiteral("order-own"));
        QCOMPARE(KktServiceFixture::failureOf(m_fiscal->standardSell(sale, {})), QString());
        QCOMPARE(KktServiceFixture::failureOf(m_fiscal->standardSell(sale, {})), QString());
        QCOMPARE(m_device->names(), tasks);
        QCOMPARE(fiscalRows(sale.uuid), (QStringList{QStringLiteral("sell 15000"), QStringLiteral("sell 15000")}));
    }

    // A failure on the way fails the future and stores nothing; the register
    // is asked nothing after the failing step.
    void failureStoresNoRow_data()
    {
        QTest::addColumn<int>("legalEntity");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<QString>("markcode");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("asked");
        const QString code = QStringLiteral("0104600000000000215abc");
        QTest::newRow("no register for the legal entity") << kLegalEntity + 1 << false << code << QString()
                                                          << QStringList{};
        // After a refusal the register is asked for its last document: a lost answer must not pass for one.
        QTest::newRow("the register refuses the sale")
            << kScripted << false << QString() << "Sell"
            << QStringList{QStringLiteral("Sell"), QStringLiteral("getLastFiscalParams")};
        QTest::newRow("the register refuses the codes")
            << kScripted << false << code << "AcceptKmList" << QStringList{QStringLiteral("AcceptKmList")};
        QTest::newRow("the register refuses the return")
            << kScripted << true << QString() << "SellReturn"
            << QStringList{QStringLiteral("SellReturn"), QStringLiteral("getLastFiscalParams")};
    }
    void failureStoresNoRow()
    {
        QFETCH(int, legalEntity);
        QFETCH(bool, isReturn);
        QFETCH(QString, markcode);
        QFETCH(QString, refused);
        QFETCH(QStringList, asked);
        TestSupport::RecordingKktDevice *scripted =
            m_fixture->addDevice(QStringLiteral("kkt-scripted"), QStringLiteral("ККТ-9"), kScripted);
        scripted->answers.insert(refused, {QJsonObject{}, -1, QStringLiteral("Нет бумаги")});

        using namespace SellFixtures;
        QVERIFY(addSale(QStringLiteral("sale"),
                        {{.menu = Beer, .price = 15000, .total = 15000, .menuPrice = 15000, .markcode = markcode}},
                        15000));
        Receipt sale = receiptOf(QStringLiteral("sale"), isReturn ? Receipt::TYPE_RETURN : Receipt::TYPE_FULL,
                                 QStringLiteral("order-own"));
        sale.legal_entity_id = legalEntity;
        const VoidFuture done =
            isReturn ? m_fiscal->standardSellReturn(sale, sale, {}) : m_fiscal->standardSell(sale, {});
        QVERIFY(!KktServiceFixture::failureOf(done).isEmpty());
        QCOMPARE(fiscalRows(sale.uuid), QStringList{});
        QCOMPARE(m_fixture->env->receiptFiscalModel.rowCount(), 0);
        QCOMPARE(scripted->taskNames(), asked);
        QCOMPARE(m_device->names(), QStringList{});
    }

    // A sale task of the receipt left "sent" by a run cut short is settled
    // from the register's last document before the receipt is registered:
    // the register's own document is recorded, a register that shows an
    // older document gets the sale, and one that cannot tell puts it to the cashier.
    void settlesATaskCutShort_data()
    {
        QTest::addColumn<QJsonObject>("last");
        QTest::addColumn<int>("lastError");
        // A document this terminal stored for a task sent before the one cut short; 0 for none.
        QTest::addColumn<int>("storedBefore");
        // -1: not asked; 0: answers "not registered"; 1: "registered".
        QTest::addColumn<int>("cashier");
        QTest::addColumn<bool>("sold");
        QTest::addColumn<QString>("settledAs");
        QTest::addColumn<QString>("record");
        // Another receipt's record of the same number, heard from the point's other terminal.
        QTest::addColumn<bool>("peerRecord");
        // The register's row has no terminal user: every terminal of the point sells on it.
        QTest::addColumn<bool>("shared");
        // Whose the named document is, as the question says it; empty when nobody's.
        QTest::addColumn<QString>("holder");

        // Dated now unless told: the task was sent a second ago.
        const auto document = [](int number, double total, qint64 agoSeconds = 0) {
            const QString dated = QDateTime::currentDateTime().addSecs(-agoSeconds).toOffsetFromUtc(3 * 3600).toString(Qt::ISODate);
            return QJsonObject{{QStringLiteral("fiscalParams"),
                                QJsonObject{{QStringLiteral("fiscalDocumentNumber"), number},
                                            {QStringLiteral("fiscalDocumentSign"), QStringLiteral("3372811155")},
                                            {QStringLiteral("fiscalDocumentDateTime"), dated},
                                            {QStringLiteral("total"), total}}}};
        };
        QTest::newRow("the last document is the task's") << document(42, 150.0) << 0 << 0 << -1 << false << "done" << "42 150" << false << false << "";
        QTest::newRow("the last document is an older one stored here")
            << document(41, 150.0) << 0 << 41 << -1 << true << "dropped" << "43 150" << false << false << "";
        QTest::newRow("the register holds no document") << document(0, 0) << 0 << 0 << -1 << true << "dropped" << "43 150" << false << false << "";
        QTest::newRow("a document of another sum, the cashier says registered")
            << document(42, 90.0) << 0 << 0 << 1 << false << "confirmed" << "0 150" << false << false << "";
        QTest::newRow("a document of another sum, the cashier says not registered")
            << document(42, 90.0) << 0 << 0 << 0 << true << "dropped" << "43 150" << false << false << "";
        QTest::newRow("the register does not answer, the cashier says registered")
            << QJsonObject{} << -3 << 0 << 1 << false << "confirmed" << "0 150" << false << false << "";
        // The register may be shared: the sum alone does not make the document the task's.
        QTest::newRow("the task's sum, but the document is another terminal's")
            << document(42, 150.0) << 0 << 0 << 0 << true << "dropped" << "43 150" << true << false << "чек другого терминала";
        QTest::newRow("the task's sum, dated an hour before the task")
            << document(42, 150.0, 3600) << 0 << 0 << 0 << true << "dropped" << "43 150" << false << false << "";
        // The other terminal's record of that document may still be on its way: only the cashier can tell.
        // The cashier's "yes" binds the document the question named, never a document 0.
        QTest::newRow("the task's sum on a register the point shares, the cashier says registered")
            << document(42, 150.0) << 0 << 0 << 1 << false << "confirmed" << "42 150" << false << true << "";
        // A document another receipt holds is never bound to a second: "yes" registers nothing, stores
        // nothing, and leaves the task to be settled again.
        QTest::newRow("the other terminal's record of the shared register's document arrived, the cashier says registered")
            << document(42, 150.0) << 0 << 0 << 1 << false << "sent" << "" << true << true << "чек другого терминала";
        QTest::newRow("the task's sum on a register the point shares, the cashier says not registered")
            << document(42, 150.0) << 0 << 0 << 0 << true << "dropped" << "43 150" << false << true << "";
        // Long past: the other terminal's record of it would have come.
        QTest::newRow("the task's sum on a register the point shares, dated an hour before the task")
            << document(42, 150.0, 3600) << 0 << 0 << 0 << true << "dropped" << "43 150" << false << true << "";
    }

    void settlesATaskCutShort()
    {
        QFETCH(QJsonObject, last);
        QFETCH(int, lastError);
        QFETCH(int, storedBefore);
        QFETCH(int, cashier);
        QFETCH(bool, sold);
        QFETCH(QString, settledAs);
        QFETCH(QString, record);
        QFETCH(bool, peerRecord);
        QFETCH(bool, shared);
        QFETCH(QString, holder);
        TestSupport::RecordingKktDevice *scripted =
            m_fixture->addDevice(QStringLiteral("kkt-scripted"), QStringLiteral("ККТ-9"), kScripted);
        scripted->terminal_user_id = shared ? 0 : 5;
        scripted->answers.insert(QStringLiteral("getLastFiscalParams"), {last, lastError, lastError ? QStringLiteral("Нет связи") : QString()});
        scripted->answers.insert(QStringLiteral("Sell"),
                                 {QJsonObject{{QStringLiteral("fiscalParams"),
                                               QJsonObject{{QStringLiteral("fiscalDocumentNumber"), 43},
                                                           {QStringLiteral("fiscalDocumentSign"), QStringLiteral("1234567890")},
                                                           {QStringLiteral("total"), 150.0}}}},
                                  0, QString()});
        using namespace SellFixtures;
        QVERIFY(addSale(QStringLiteral("sale"), {{.menu = Soup, .price = 15000, .total = 15000, .menuPrice = 15000}}, 15000));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (storedBefore > 0) {
            QVERIFY(exec(db(), QStringLiteral("INSERT INTO fiscal_task (uuid, receipt_uuid, type, state, legal_entity_id, kkt_uuid, "
                                              "kkt_name, total, doc_number, created_at) VALUES ('older', 'other', 'sell', 'done', ?, "
                                              "'kkt-scripted', 'ККТ-9', 15000, ?, ?)"),
                         {kScripted, storedBefore, now - 60000}));
        }
        if (peerRecord) {
            QVERIFY(exec(db(), QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, legal_entity_id, type) "
                                              "VALUES ('peer-sale', 'peer-shift', 'peer-order', ?, 'full')"),
                         {kScripted}));
            QVERIFY(exec(db(), QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total) "
                                              "VALUES ('peer-record', 'peer-sale', 'sell', 42, 15000)")));
        }
        QVERIFY(exec(db(), QStringLiteral("INSERT INTO fiscal_task (uuid, receipt_uuid, type, state, legal_entity_id, kkt_uuid, "
                                          "kkt_name, total, doc_number, created_at) VALUES ('cut-short', 'sale', 'sell', 'sent', ?, "
                                          "'kkt-scripted', 'ККТ-9', 15000, 0, ?)"),
                     {kScripted, now - 1000}));
        QStringList questions;
        connect(m_fiscal.get(), &IService::request, this,
                [&questions, cashier](const QString &title, const QString &text, std::function<void(bool)> answer) {
                    questions << title + QLatin1Char(' ') + text;
                    answer(cashier == 1);
                });

        Receipt sale = receiptOf(QStringLiteral("sale"), Receipt::TYPE_FULL, QStringLiteral("order-own"));
        sale.legal_entity_id = kScripted;
        QCOMPARE(KktServiceFixture::failureOf(m_fiscal->standardSell(sale, {})),
                 settledAs == FiscalTasks::kSent
                     ? FiscalKktService::uncheckedText(QStringLiteral("ККТ-9")) + QLatin1Char('|') + FiscalKktService::heldText(42, holder)
                     : QString());
        QCOMPARE(scripted->taskNames().contains(QStringLiteral("Sell")), sold);
        QCOMPARE(scripted->taskNames().count(QStringLiteral("Sell")), sold ? 1 : 0);
        // The question names the register's last document where it was read: its number, time and
        // sum; on a register the point shares, while the other terminal's record of it may still
        // come, that it may be that terminal's.
        QString named;
        const QJsonObject params = last.value(QStringLiteral("fiscalParams")).toObject();
        if (lastError == 0 && params.value(QStringLiteral("fiscalDocumentNumber")).toInt() > 0) {
            const QDateTime dated = QDateTime::fromString(params.value(QStringLiteral("fiscalDocumentDateTime")).toString(), Qt::ISODate);
            named = QStringLiteral(" Последний документ кассы: №%1 от %2 на %3 ₽%4.")
                        .arg(params.value(QStringLiteral("fiscalDocumentNumber")).toInt())
                        .arg(dated.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                             params.value(QStringLiteral("total")).toDouble() == 150.0 ? QStringLiteral("150,00") : QStringLiteral("90,00"),
                             holder.isEmpty() ? QString() : QStringLiteral(", ") + holder);
            if (shared && holder.isEmpty() && dated.secsTo(QDateTime::currentDateTime()) < 180)
                named += QStringLiteral(" Касса общая: это может быть чек другого терминала, его запись о документе ещё не пришла.");
        }
        QCOMPARE(questions, cashier < 0 ? QStringList()
                                        : QStringList{QStringLiteral("Не удалось проверить, пробит ли чек на кассе «ККТ-9». "
                                                                     "Проверьте последний чек на кассе. Чек на 150,00 ₽ пробит на кассе?")
                                                      + named});
        QCOMPARE(DbTestSupport::scalar(db(), QStringLiteral("SELECT state FROM fiscal_task WHERE uuid = 'cut-short'")).toString(),
                 settledAs);
        QCOMPARE(DbTestSupport::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM fiscal_task WHERE state = 'sent'")).toInt(),
                 settledAs == FiscalTasks::kSent ? 1 : 0);
        QSqlQuery rows(db());
        QVERIFY(rows.exec(QStringLiteral("SELECT kkt_doc_number, kkt_total FROM receipt_fiscal WHERE receipt_uuid = 'sale'")));
        QStringList stored;
        while (rows.next())
            stored << QStringLiteral("%1 %2").arg(rows.value(0).toInt()).arg(rows.value(1).toLongLong() / 100);
        QCOMPARE(stored, record.isEmpty() ? QStringList() : QStringList{record});
        // One register document, one receipt.
        QCOMPARE(DbTestSupport::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal WHERE kkt_doc_number = 42")).toInt(),
                 record.startsWith(QLatin1String("42 ")) || peerRecord ? 1 : 0);
    }

    // On a register the point shares, the cashier's "yes" binds the document the question named
    // before the other terminal's record of it could have come, and the question says so. When
    // another receipt's record of that document arrives later, a notice names both receipts and
    // stays, across a restart, until the cashier acknowledges it; a record of this receipt itself,
    // or of a receipt of another legal entity, is no second receipt.
    void aRecordArrivingForADocumentBoundOnTheCashiersWord_data()
    {
        QTest::addColumn<QString>("arrives");
        QTest::addColumn<QString>("told");
        QTest::newRow("the other terminal's receipt")
            << "peer"
            << "Документ №42 кассы «ККТ-9» — у двух чеков: чек заказа №41 этого терминала и чек заказа №5 другого "
               "терминала. Один из них на кассе не пробит: сверьте чеки с лентой кассы";
        QTest::newRow("this receipt's own record again") << "own" << "";
        QTest::newRow("another legal entity's receipt") << "other entity" << "";
        QTest::newRow("nothing") << "" << "";
    }

    void aRecordArrivingForADocumentBoundOnTheCashiersWord()
    {
        QFETCH(QString, arrives);
        QFETCH(QString, told);
        m_fixture->env->terminalUuid.set(QStringLiteral("aaaa"));
        TestSupport::RecordingKktDevice *scripted =
            m_fixture->addDevice(QStringLiteral("kkt-scripted"), QStringLiteral("ККТ-9"), kScripted);
        scripted->terminal_user_id = 0;
        const QDateTime madeAt = QDateTime::currentDateTime();
        scripted->answers.insert(QStringLiteral("getLastFiscalParams"),
                                 {QJsonObject{{QStringLiteral("fiscalParams"),
                                               QJsonObject{{QStringLiteral("fiscalDocumentNumber"), 42},
                                                           {QStringLiteral("fiscalDocumentSign"), QStringLiteral("3372811155")},
                                                           {QStringLiteral("fiscalDocumentDateTime"),
                                                            madeAt.toOffsetFromUtc(3 * 3600).toString(Qt::ISODate)},
                                                           {QStringLiteral("total"), 150.0}}}},
                                  0, QString()});
        using namespace SellFixtures;
        QVERIFY(addSale(QStringLiteral("sale"), {{.menu = Soup, .price = 15000, .total = 15000, .menuPrice = 15000}}, 15000));
        QVERIFY(exec(db(), QStringLiteral("INSERT INTO fiscal_task (uuid, receipt_uuid, type, state, legal_entity_id, kkt_uuid, "
                                          "kkt_name, total, doc_number, created_at) VALUES ('cut-short', 'sale', 'sell', 'sent', ?, "
                                          "'kkt-scripted', 'ККТ-9', 15000, 0, ?)"),
                     {kScripted, QDateTime::currentMSecsSinceEpoch() - 1000}));
        QStringList questions;
        connect(m_fiscal.get(), &IService::request, this,
                [&questions](const QString &, const QString &text, std::function<void(bool)> answer) {
                    questions << text;
                    answer(true);
                });
        Receipt sale = receiptOf(QStringLiteral("sale"), Receipt::TYPE_FULL, QStringLiteral("order-own"));
        sale.legal_entity_id = kScripted;
        QCOMPARE(KktServiceFixture::failureOf(m_fiscal->standardSell(sale, {})), QString());
        QCOMPARE(questions, QStringList{QStringLiteral("Чек на 150,00 ₽ пробит на кассе? Последний документ кассы: №42 от %1 "
                                                       "на 150,00 ₽. Касса общая: это может быть чек другого терминала, его "
                                                       "запись о документе ещё не пришла.")
                                            .arg(madeAt.toString(QStringLiteral("dd.MM.yyyy hh:mm")))});
        QCOMPARE(DbTestSupport::scalar(db(), QStringLiteral("SELECT state || ' ' || doc_number FROM fiscal_task "
                                                            "WHERE uuid = 'cut-short'")).toString(),
                 QStringLiteral("confirmed 42"));

        QVERIFY(exec(db(), QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, legal_entity_id, type) "
                                          "VALUES ('sale', 'shift', 'order-own', ?, 'full')"),
                     {kScripted}));
        // What arrives after, as the exchange writes it: the receipt and its record of document 42.
        const int entity = arrives == QLatin1String("other entity") ? kLegalEntity : kScripted;
        if (arrives == QLatin1String("own")) {
            QVERIFY(exec(db(), QStringLiteral("UPDATE receipt_fiscal SET updated_at = 1 WHERE receipt_uuid = 'sale'")));
        } else if (!arrives.isEmpty()) {
            QVERIFY(exec(db(), QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('peer-order', 'shift', 5)")));
            QVERIFY(exec(db(), QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, legal_entity_id, type) "
                                              "VALUES ('peer-sale', 'shift', 'peer-order', ?, 'full')"),
                         {entity}));
            QVERIFY(exec(db(), QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                              "terminal_uuid) VALUES ('peer-record', 'peer-sale', 'sell', 42, 15000, 'bbbb')")));
        }
        User cashier;
        cashier.id = 7;
        m_fixture->env->user.set(cashier);
        for (int run = 0; run < 2; ++run) {
            // A restart finds what is stored.
            SharedDocumentNotice notice(m_fixture->env.get());
            notice.reload();
            QTRY_VERIFY_WITH_TIMEOUT(notice.idle(), 30000);
            QCOMPARE(notice.text(), run == 0 ? told : QString());
            if (run == 0 && !told.isEmpty()) {
                notice.reload();
                QTRY_VERIFY_WITH_TIMEOUT(notice.idle(), 30000);
                QCOMPARE(notice.text(), told);
                notice.acknowledge();
                QCOMPARE(notice.text(), QString());
                QTRY_VERIFY_WITH_TIMEOUT(notice.idle(), 30000);
                QCOMPARE(notice.text(), QString());
            }
        }
    }
};

QTEST_MAIN(tst_FiscalKktService)
#include "tst_fiscalkktservice.moc"

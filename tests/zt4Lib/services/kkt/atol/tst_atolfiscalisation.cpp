#include "support/AtolDriverStandin.h"

#include "services/codecheck/CodeCheckService.h"
#include "services/fiscalKktService/FiscalKktService.h"
#include "services/kkt/atol/AtolKktDevice.h"
#include "support/KktServiceFixtures.h"
#include "support/SellFixtures.h"

#include <QTest>

using SellFixtures::LineRow;
using TestSupport::KktServiceFixture;

Q_DECLARE_METATYPE(SellFixtures::LineRow)

namespace {

constexpr int kLegalEntity = 7;

Receipt receiptOf(const QString &uuid)
{
    Receipt receipt;
    receipt.uuid = uuid;
    receipt.type = Receipt::TYPE_FULL;
    receipt.order_uuid = QStringLiteral("order-own");
    receipt.legal_entity_id = kLegalEntity;
    return receipt;
}

} // namespace

// A receipt fiscalised end to end on an ATOL register: the fiscal service, the
// register device, the real driver and the simulated driver library.
class TestAtolFiscalisation : public QObject
{
    Q_OBJECT

    std::unique_ptr<KktServiceFixture> m_fixture;
    std::unique_ptr<CodeCheckService> m_codeCheck;
    std::unique_ptr<FiscalKktService> m_fiscal;

    QSqlDatabase db() const { return m_fixture->db->db(); }

    // The stored fiscal rows of a receipt as "type total document-number shift".
    QStringList fiscalRows(const QString &receipt) const
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT type, kkt_total, kkt_doc_number, kkt_shift_number, kkt_doc_sign "
                                     "FROM receipt_fiscal WHERE receipt_uuid = ? ORDER BY kkt_doc_number"));
        query.addBindValue(receipt);
        query.exec();
        QStringList rows;
        while (query.next()) {
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(query.value(0).toString())
                        .arg(query.value(1).toInt())
                        .arg(query.value(2).toInt())
                        .arg(query.value(3).toInt())
                        .arg(query.value(4).toString().isEmpty() ? QStringLiteral("unsigned") : QStringLiteral("signed"));
        }
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        AtolDriverStandin::use();
        m_fixture = std::make_unique<KktServiceFixture>();
        QVERIFY(SellFixtures::addReferences(db()));
        QVERIFY(SellFixtures::exec(db(), QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES "
                                                        "('order-own', 'shift', 41)")));
        auto *device = new Atol::KktDevice(QJsonObject{{QStringLiteral("Port"), 2}});
        device->uuid = QStringLiteral("kkt-atol");
        device->name = QStringLiteral("АТОЛ");
        device->legal_entity_id = kLegalEntity;
        device->pollIntervalMs = 20;
        m_fixture->service->factory()->adopt(device);
        Order current;
        current.uuid = QStringLiteral("order-own");
        current.number = 41;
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

    void receiptFiscalisedOnTheRegister_data()
    {
        QTest::addColumn<QList<LineRow>>("lines");
        QTest::addColumn<int>("cash");
        QTest::addColumn<QStringList>("driverTasks");
        QTest::addColumn<QString>("row");
        using namespace SellFixtures;
        // 0.29 roubles stays 29 kopecks: 1000 + 29.
        QTest::newRow("two lines")
            << QList<LineRow>{{.menu = Soup, .price = 1000, .total = 1000, .menuPrice = 1000},
                              {.menu = Pizza, .price = 29, .total = 29, .menuPrice = 29, .createdAt = 2}}
            << 1029 << QStringList{QStringLiteral("sell")} << QStringLiteral("sell 1029 2 1 signed");
        // The marked bottle's code is accepted on the register before the sale.
        QTest::newRow("a marked bottle")
            << QList<LineRow>{{.menu = Beer, .price = 15000, .total = 15000, .menuPrice = 15000,
                               .markcode = QStringLiteral("0104600000000000215abc")}}
            << 15000
            << QStringList{QStringLiteral("beginMarkingCodeValidation"), QStringLiteral("getMarkingCodeValidationStatus"),
                           QStringLiteral("acceptMarkingCode"), QStringLiteral("sell")}
            << QStringLiteral("sell 15000 2 1 signed");
    }

    void receiptFiscalisedOnTheRegister()
    {
        QFETCH(QList<LineRow>, lines);
        QFETCH(int, cash);
        QFETCH(QStringList, driverTasks);
        QFETCH(QString, row);
        for (int n = 0; n < lines.size(); ++n) {
            LineRow line = lines.at(n);
            line.receipt = QStringLiteral("sale");
            line.uuid = QStringLiteral("sale-line-%1").arg(n);
            QVERIFY(SellFixtures::addLine(db(), line));
        }
        QVERIFY(SellFixtures::addPayment(db(), QStringLiteral("sale-pay"), QStringLiteral("sale"), SellFixtures::Cash, cash));

        QCOMPARE(KktServiceFixture::failureOf(m_fiscal->standardSell(receiptOf(QStringLiteral("sale")), {})), QString());
        QCOMPARE(fiscalRows(QStringLiteral("sale")), QStringList{row});
        QStringList sent = AtolDriverStandin::processed();
        sent.removeAll(QStringLiteral("getDeviceStatus"));
        QCOMPARE(sent, driverTasks);
    }
};

QTEST_GUILESS_MAIN(TestAtolFiscalisation)
#include "tst_atolfiscalisation.moc"

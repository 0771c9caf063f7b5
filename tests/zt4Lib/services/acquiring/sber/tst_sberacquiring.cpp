#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/sber/AcquiringSber.h"
#include "services/acquiring/sber/TcpDriverSber.h"
#include "support/AcquiringOutcome.h"

#include "SberTerminalStandin.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using TestSupport::acquiringOutcome;
using Standin = SberTerminalStandin;
Q_DECLARE_METATYPE(SberTerminalStandin::Reply)

namespace {

constexpr int payMs = 1000;

QJsonObject deviceJson(quint16 port, const QString &interfaceName = QStringLiteral("tcp/ip"))
{
    return {{"type", "sber"},     {"name", "Сбер"},          {"legal_entity_id", 2}, {"payment_type_id", 3},
            {"interface", interfaceName}, {"ip", "127.0.0.1"}, {"ip_port", QString::number(port)}};
}

} // namespace

// The Sber card terminal device against a terminal on 127.0.0.1.
class TestSberAcquiring : public QObject
{
    Q_OBJECT

    std::unique_ptr<Standin> m_terminal;
    std::unique_ptr<Sber::Acquiring> m_device;

    void makeDevice(const QJsonObject &json)
    {
        m_device = std::make_unique<Sber::Acquiring>(json);
        if (auto *link = qobject_cast<Sber::TcpDriver *>(m_device->link()))
            link->setTimeouts(payMs, payMs);
    }

private Q_SLOTS:
    void init()
    {
        m_terminal = std::make_unique<Standin>();
        QVERIFY(m_terminal->listen());
        makeDevice(deviceJson(m_terminal->port()));
    }
    void cleanup()
    {
        m_device.reset();
        m_terminal.reset();
    }

    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("purchase") << "purchase" << QByteArray("PUR") << QByteArray::fromHex("04053132333435");
        QTest::newRow("refund") << "refund" << QByteArray("REF") << QByteArray::fromHex("04053132333435");
        QTest::newRow("reconciliation") << "compare" << QByteArray("SRV") << QByteArray::fromHex("1a0132");
    }
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, tail);
        m_terminal->setResponder(Standin::approving(0));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QFuture<AcquiringResponse> future;
        if (operation == "purchase")
            future = m_device->purchase(12345, {});
        else if (operation == "refund")
            future = m_device->refund(12345, QStringLiteral("ignored-transaction"), {});
        else
            future = m_device->compare();
        QCOMPARE(acquiringOutcome(future), 0);

        QCOMPARE(m_terminal->rawRequests().size(), 1);
        const QByteArray frame = m_terminal->rawRequests().first();
        const QByteArray time = m_terminal->requests().first().value("03");
        QVERIFY(time.toLongLong() >= before && time.toLongLong() <= QDateTime::currentSecsSinceEpoch());
        const QByteArray body = QByteArray::fromHex("0103") + code + QByteArray::fromHex("020131") + "\x03"
                                + char(time.size()) + time + tail;
        QCOMPARE(frame.toHex(), (QByteArray::fromHex("00") + char(body.size() + 2) + "\x96\xF2" + body).toHex());
        QCOMPARE(Sber::Acquiring::requestFrame(operation, 12345).mid(4, 7), body.left(7));
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Standin::Reply>("reply");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("printLines");

        const QString slip = QStringLiteral("ОПЛАТА 123.45\nОДОБРЕНО");
        const QByteArray status = Standin::frame({{"81", "STA"}});
        QTest::newRow("approval") << "purchase" << Standin::send(Standin::approval("PUR", "TX1", 12345, slip)) << 0
                                  << true << slip;
        QTest::newRow("status, then approval")
            << "purchase" << Standin::send(status + Standin::approval("PUR", "TX1", 12345, slip)) << 0 << true
            << slip;
        QTest::newRow("refusal") << "purchase" << Standin::send(Standin::refusal("PUR", "05")) << 0 << false
                                 << QString();
        QTest::newRow("reconciliation")
            << "compare" << Standin::send(Standin::approval("SRV", "", 0, QStringLiteral("СВЕРКА"))) << 0 << true
            << QStringLiteral("СВЕРКА");
        QTest::newRow("no response code") << "purchase" << Standin::send(Standin::withoutCode("PUR"))
                                          << int(AcquiringError::TerminalError) << false << QString();
        QTest::newRow("silence") << "purchase" << Standin::Reply() << int(AcquiringError::TerminalNotConnected)
                                 << false << QString();
        Standin::Step close;
        close.close = true;
        QTest::newRow("early close") << "refund" << Standin::Reply{close} << int(AcquiringError::TerminalNotConnected)
                                     << false << QString();
    }
    void outcomes()
    {
        QFETCH(QString, operation);
        QFETCH(Standin::Reply, reply);
        QFETCH(int, failure);
        QFETCH(bool, approved);
        QFETCH(QString, printLines);
        m_terminal->enqueue(reply);
        AcquiringResponse response;
        const QFuture<AcquiringResponse> future = operation == "compare"    ? m_device->compare()
                                                  : operation == "refund" ? m_device->refund(12345, {}, {})
                                                                          : m_device->purchase(12345, {});
        QCOMPARE(acquiringOutcome(future, &response), failure);
        if (failure != 0)
            return;
        QCOMPARE(response.getResult(), approved);
        QCOMPARE(response.getTaskName(), operation);
        QCOMPARE(response.getPrintLines(), printLines);
        // A refusal's code is text, which reads as 0.
        QCOMPARE(response.getErrorCode(), 0);
        if (!approved)
            QCOMPARE(response.getErrorMessage(), QStringLiteral("Ошибка сервисной операции"));
        else if (operation == "purchase")
            QCOMPARE(response.getTransactionSum(), 123.45);
        // result() gives the same answer again.
        AcquiringResponse last;
        QCOMPARE(acquiringOutcome(m_device->result(), &last), 0);
        QCOMPARE(last.getResult(), approved);
    }

    // The demo terminal's slips name their operation.
    void approvingSlips_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("purchase") << "purchase" << "ОПЛАТА";
        QTest::newRow("refund") << "refund" << "ВОЗВРАТ";
        QTest::newRow("reconciliation") << "compare" << "СВЕРКА ИТОГОВ";
    }
    void approvingSlips()
    {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        m_terminal->setResponder(Standin::approving(0));
        const QFuture<AcquiringResponse> future = operation == "compare"  ? m_device->compare()
                                                  : operation == "refund" ? m_device->refund(12345, {}, {})
                                                                          : m_device->purchase(12345, {});
        AcquiringResponse response;
        QCOMPARE(acquiringOutcome(future, &response), 0);
        QVERIFY(response.getResult());
        const QStringList lines = response.getPrintLines().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), title);
        if (operation != "compare")
            QVERIFY2(lines.contains(QStringLiteral("СУММА: 123.45 руб.")), qPrintable(response.getPrintLines()));
    }

    // A payment command calls from the pool; the operation still runs on the device's thread.
    void purchaseFromPoolThread()
    {
        m_terminal->setResponder(Standin::approving(50));
        QFuture<AcquiringResponse> inner;
        QtConcurrent::run([this, &inner] { inner = m_device->purchase(500, {}); }).waitForFinished();
        AcquiringResponse response;
        QCOMPARE(acquiringOutcome(inner, &response), 0);
        QVERIFY(response.getResult());
        QCOMPARE(response.getTransactionSum(), 5.0);
    }

    void secondOperationWhileOneWaits()
    {
        m_terminal->setResponder(Standin::approving(50));
        const QFuture<AcquiringResponse> first = m_device->purchase(100, {});
        const QFuture<AcquiringResponse> second = m_device->purchase(200, {});
        QCOMPARE(acquiringOutcome(second), int(AcquiringError::TerminalBusy));
        QCOMPARE(acquiringOutcome(first), 0);
        QCOMPARE(m_terminal->requests().size(), 1);
    }

    void pendingOperationEnds_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("device destroyed") << true;
        QTest::newRow("connection annulled") << false;
    }
    void pendingOperationEnds()
    {
        QFETCH(bool, destroy);
        const QFuture<AcquiringResponse> future = m_device->purchase(100, {});
        QVERIFY(QTest::qWaitFor([&] { return m_terminal->requests().size() == 1; }, 30000));
        if (destroy)
            m_device.reset();
        else
            m_device->annul();
        QCOMPARE(acquiringOutcome(future), int(AcquiringError::OperationCancelled));
    }

    void connectionTest()
    {
        QVERIFY(m_device->connectToTerminal(4000));
        QCOMPARE(m_device->currentOperation(), QStringLiteral("test_host"));
        // The link's later failure touches nothing.
        Q_EMIT m_device->link()->failed();
        QVERIFY(m_device->actions() == 1 && !m_device->isShared());

        const quint16 port = m_terminal->port();
        m_terminal.reset();
        makeDevice(deviceJson(port));
        QVERIFY(!m_device->connectToTerminal(4000));
        QCOMPARE(acquiringOutcome(m_device->purchase(100, {})), int(AcquiringError::TerminalNotConnected));
    }

    void withoutLink()
    {
        makeDevice(deviceJson(m_terminal->port(), QStringLiteral("com")));
        QVERIFY(!m_device->link());
        QVERIFY(!m_device->connectToTerminal(4000));
        QCOMPARE(acquiringOutcome(m_device->purchase(100, {})), int(AcquiringError::SettingsNotFound));
        QCOMPARE(acquiringOutcome(m_device->compare()), int(AcquiringError::SettingsNotFound));
        QCOMPARE(acquiringOutcome(m_device->result()), int(AcquiringError::SettingsNotFound));
        QVERIFY(m_device->disconnect());
        m_device->annul();
    }
};

QTEST_MAIN(TestSberAcquiring)
#include "tst_sberacquiring.moc"

#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/smartsale/AcquiringSmartSale.h"
#include "services/acquiring/smartsale/ComDriver.h"
#include "services/acquiring/smartsale/TcpDriver.h"
#include "support/AcquiringOutcome.h"

#include "SmartSaleTerminalStandin.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using TestSupport::acquiringOutcome;
using Standin = SmartSaleTerminalStandin;
Q_DECLARE_METATYPE(SmartSaleTerminalStandin::Reply)
Q_DECLARE_METATYPE(SmartSaleTerminalStandin::Fields)

namespace {

// Short enough for the silent cases, long enough for a stand-in on a busy machine.
constexpr int askMs = 1000;
constexpr int deadlineMs = 3000;

Standin::Reply reply(QList<Standin::Answer> answers, bool neverAck = false)
{
    Standin::Reply out;
    out.answers = std::move(answers);
    out.neverAck = neverAck;
    return out;
}

QByteArray terminalIdOf(const Standin::Fields &request)
{
    return Standin::field(request, 0x1B);
}

} // namespace

// The SmartSale card terminal device against a terminal on 127.0.0.1 and on a pseudo-terminal.
class TestSmartSaleAcquiring : public QObject
{
    Q_OBJECT

    std::unique_ptr<Standin> m_terminal;
    std::unique_ptr<SmartSale::Acquiring> m_device;

    void makeDevice(QJsonObject json)
    {
        json.insert("type", "smartsale");
        m_device = std::make_unique<SmartSale::Acquiring>(json);
        // Shortened before the first exchange, which starts from the event loop.
        if (auto *tcp = qobject_cast<SmartSale::TcpDriver *>(m_device->link()))
            tcp->setAskTimeout(askMs);
        if (auto *com = qobject_cast<SmartSale::ComDriver *>(m_device->link()))
            com->setAskTimeout(askMs);
        if (m_device->link())
            m_device->link()->setDeadline(deadlineMs);
    }
    void makeTcpDevice(const QString &terminalId = QStringLiteral("T1"))
    {
        makeDevice({{"interface", "tcp/ip"},
                    {"ip", "127.0.0.1"},
                    {"ip_port", QString::number(m_terminal->port())},
                    {"terminal_id", terminalId}});
    }

private Q_SLOTS:
    void init()
    {
        m_terminal = std::make_unique<Standin>();
        QVERIFY(m_terminal->listenTcp());
    }
    void cleanup()
    {
        m_device.reset();
        m_terminal.reset();
    }

    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("transaction");
        QTest::addColumn<Standin::Fields>("fields");
        const Standin::Fields payment{{0x00, "12345"}, {0x04, "643"}, {0x08, "3"}};
        QTest::newRow("purchase") << "purchase" << QString()
                                  << (payment + Standin::Fields{{0x19, "1"}, {0x1B, "T1"}});
        QTest::newRow("refund of a known transaction")
            << "refund" << "RRN-5" << (payment + Standin::Fields{{0x0E, "RRN-5"}, {0x19, "29"}, {0x1B, "T1"}});
        QTest::newRow("refund without transaction")
            << "refund" << QString() << (payment + Standin::Fields{{0x19, "29"}, {0x1B, "T1"}});
        QTest::newRow("connection test") << "test" << QString() << Standin::Fields{{0x19, "26"}, {0x1B, "T1"}};
    }
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, transaction);
        QFETCH(Standin::Fields, fields);
        m_terminal->setResponder(Standin::approving(0));
        makeTcpDevice();
        if (operation == "purchase")
            QCOMPARE(acquiringOutcome(m_device->purchase(12345, {})), 0);
        else if (operation == "refund")
            QCOMPARE(acquiringOutcome(m_device->refund(12345, transaction, {})), 0);
        else
            QVERIFY(m_device->connectToTerminal(4000));
        QVERIFY(QTest::qWaitFor([&] { return m_terminal->controlBytes().endsWith('\x04'); }, 30000));
        QCOMPARE(m_terminal->requests(), QList<Standin::Fields>{fields});
    }

    void reconciliationRequest()
    {
        m_terminal->setResponder(Standin::approving(0));
        makeTcpDevice();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        AcquiringResponse response;
        QCOMPARE(acquiringOutcome(m_device->compare(), &response), 0);
        QVERIFY(response.getPrintLines().startsWith(QStringLiteral("СВЕРКА ИТОГОВ\n")));
        const Standin::Fields request = m_terminal->requests().first();
        QCOMPARE(request.size(), 3);
        QCOMPARE(request.at(0).first, quint8(0x15));
        const QDateTime sent = QDateTime::fromString(QString::fromLatin1(request.at(0).second), "yyyyMMddHHmmss");
        QVERIFY(sent.isValid() && sent >= before && sent <= QDateTime::currentDateTime());
        QCOMPARE(request.mid(1), (Standin::Fields{{0x19, "59"}, {0x1B, "T1"}}));
    }

    void outcomes_data()
    {
        QTest::addColumn<QList<Standin::Reply>>("replies");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("requestsSent");

        const QString slip = QStringLiteral("ОПЛАТА\nОДОБРЕНО");
        QTest::newRow("approval") << QList<Standin::Reply>{reply({Standin::intermediate(),
                                                                  Standin::finalAnswer(1, "T1", "RRN9", 12345, slip)})}
                                  << 0 << 1;
        QTest::newRow("cancelled at the terminal")
            << QList<Standin::Reply>{reply({Standin::finalAnswer(53)})} << int(AcquiringError::OperationCancelled) << 1;
        QTest::newRow("refused") << QList<Standin::Reply>{reply({Standin::finalAnswer(5)})}
                                 << int(AcquiringError::TerminalError) << 1;
        QTest::newRow("never acknowledged: three tries")
            << QList<Standin::Reply>{reply({}, true), reply({}, true), reply({}, true)}
            << int(AcquiringError::TerminalNotConnected) << 3;
        QTest::newRow("one refused try, then approval")
            << QList<Standin::Reply>{reply({}, true), reply({Standin::finalAnswer(1, "T1", "RRN9", 12345, slip)})} << 0
            << 2;
        // The terminal took the request: sending it again could charge twice.
        QTest::newRow("acknowledged, then silence") << QList<Standin::Reply>{reply({})}
                                                    << int(AcquiringError::TerminalNotConnected) << 1;
        Standin::Answer noCode;
        noCode.fields = {{0x19, "1"}};
        QTest::newRow("acknowledged, answer without code")
            << QList<Standin::Reply>{reply({noCode})} << int(AcquiringError::TerminalNotConnected) << 1;
        QTest::newRow("code 0 keeps coming")
            << QList<Standin::Reply>{reply({Standin::finalAnswer(0, "T7")}), reply({Standin::finalAnswer(0, "T7")}),
                                     reply({Standin::finalAnswer(0, "T7")})}
            << int(AcquiringError::TerminalError) << 3;
        QTest::newRow("code 0, then approval with the adopted id")
            << QList<Standin::Reply>{reply({Standin::finalAnswer(0, "T7")}),
                                     reply({Standin::finalAnswer(1, "T7", "RRN9", 12345, slip)})}
            << 0 << 2;
    }
    void outcomes()
    {
        QFETCH(QList<Standin::Reply>, replies);
        QFETCH(int, failure);
        QFETCH(int, requestsSent);
        for (const Standin::Reply &r : replies)
            m_terminal->enqueue(r);
        makeTcpDevice();
        QSignalSpy changed(m_device.get(), &IAcquiringDevice::changed);
        AcquiringResponse response;
        QCOMPARE(acquiringOutcome(m_device->purchase(12345, {}), &response), failure);
        if (failure == 0) {
            QVERIFY(response.getResult());
            QCOMPARE(response.getErrorCode(), 1);
            QCOMPARE(response.getTransactionId(), QStringLiteral("RRN9"));
            QCOMPARE(response.getTransactionSum(), 123.45);
            QCOMPARE(response.getPrintLines(), QStringLiteral("ОПЛАТА\nОДОБРЕНО"));
        }
        // A code 0 answer teaches the device the terminal's id, used from then on.
        const bool adopted = QTest::currentDataTag() == QByteArray("code 0 keeps coming")
                             || QTest::currentDataTag() == QByteArray("code 0, then approval with the adopted id");
        QCOMPARE(changed.size(), adopted ? 1 : 0);
        QCOMPARE(m_device->terminalId(), adopted ? QStringLiteral("T7") : QStringLiteral("T1"));
        if (adopted) {
            QCOMPARE(m_device->data.value("terminal_id").toString(), QStringLiteral("T7"));
            QCOMPARE(terminalIdOf(m_terminal->requests().first()), QByteArray("T1"));
            QCOMPARE(terminalIdOf(m_terminal->requests().last()), QByteArray("T7"));
        }
        // A later payment whose first request the terminal leaves unacknowledged is sent again
        // only after the ask time: a request of the first payment still to come has come by then.
        m_terminal->enqueue(reply({}, true));
        m_terminal->enqueue(reply({Standin::finalAnswer(5, m_device->terminalId().toLatin1())}));
        QCOMPARE(acquiringOutcome(m_device->purchase(100, {})), int(AcquiringError::TerminalError));
        QCOMPARE(m_terminal->requests().size(), requestsSent + 2);
    }

    void queuedOperationsGoOneAtATime()
    {
        QFuture<AcquiringResponse> first;
        // Whether a request came while the first operation was still waiting for its answer.
        bool overlapped = false;
        int asked = 0;
        m_terminal->setResponder([&, approve = Standin::approving(100)](const Standin::Fields &request) {
            if (++asked > 1 && !first.isFinished())
                overlapped = true;
            return approve(request);
        });
        makeTcpDevice();
        QFuture<AcquiringResponse> second;
        first = m_device->purchase(100, {});
        // The second comes from the pool, as a payment command's call does.
        QtConcurrent::run([this, &second] { second = m_device->refund(200, QStringLiteral("SS000001"), {}); })
            .waitForFinished();
        AcquiringResponse a;
        AcquiringResponse b;
        QCOMPARE(acquiringOutcome(first, &a), 0);
        QCOMPARE(acquiringOutcome(second, &b), 0);
        QCOMPARE(a.getTransactionSum(), 1.0);
        QCOMPARE(b.getTransactionSum(), 2.0);
        QVERIFY(a.getTransactionId() != b.getTransactionId());
        QCOMPARE(m_terminal->requests().size(), 2);
        QVERIFY(!overlapped);
        QCOMPARE(Standin::field(m_terminal->requests().last(), 0x19), QByteArray("29"));
    }

    // A device without its terminal's id asks for it right after it is made.
    void learnsTerminalIdOnStart()
    {
        m_terminal->setResponder(Standin::approving(0));
        makeTcpDevice(QString());
        QSignalSpy changed(m_device.get(), &IAcquiringDevice::changed);
        QVERIFY(changed.wait(30000));
        QCOMPARE(changed.first().first().toBool(), true);
        QCOMPARE(m_device->terminalId(), QStringLiteral("00100001"));
        QCOMPARE(m_device->data.value("terminal_id").toString(), QStringLiteral("00100001"));
        QCOMPARE(Standin::field(m_terminal->requests().first(), 0x19), QByteArray("26"));
        QCOMPARE(terminalIdOf(m_terminal->requests().first()), QByteArray());
        AcquiringResponse response;
        QCOMPARE(acquiringOutcome(m_device->purchase(700, {}), &response), 0);
        QCOMPARE(terminalIdOf(m_terminal->requests().last()), QByteArray("00100001"));
    }

    void failedConnectionTestIsReported()
    {
        m_terminal->setDefaultReply(reply({}, true));
        makeTcpDevice(QString());
        QSignalSpy error(m_device.get(), &IAcquiringDevice::error);
        QVERIFY(error.wait(30000));
        QCOMPARE(error.first().first().toString(), QStringLiteral("Не удалось подключиться и проверить соединение"));
        QCOMPARE(m_terminal->requests().size(), 3);
        // The link's own reading stays available.
        AcquiringResponse last;
        QCOMPARE(acquiringOutcome(m_device->result(), &last), 0);
        QCOMPARE(last.getErrorCode(), -94);
    }

    void approvalOverSerialLine()
    {
        Standin serial;
        QVERIFY(serial.openPty());
        serial.setResponder(Standin::approving(50));
        makeDevice({{"interface", "com"}, {"com_port", serial.comPort()}, {"baud_rate", "115200"}, {"terminal_id", "T1"}});
        AcquiringResponse response;
        QCOMPARE(acquiringOutcome(m_device->purchase(4200, {}), &response), 0);
        QCOMPARE(response.getTransactionSum(), 42.0);
        QVERIFY(response.getPrintLines().contains(QStringLiteral("СУММА: 42.00 руб.")));
        QCOMPARE(acquiringOutcome(m_device->compare(), &response), 0);
        QCOMPARE(serial.requests().size(), 2);
        m_device.reset();
    }

    void withoutLink()
    {
        makeDevice({{"interface", "usb"}, {"terminal_id", ""}});
        QVERIFY(!m_device->link());
        QCOMPARE(acquiringOutcome(m_device->purchase(100, {})), int(AcquiringError::SettingsNotFound));
        QCOMPARE(acquiringOutcome(m_device->refund(100, {}, {})), int(AcquiringError::SettingsNotFound));
        QCOMPARE(acquiringOutcome(m_device->compare()), int(AcquiringError::SettingsNotFound));
        QCOMPARE(acquiringOutcome(m_device->result()), int(AcquiringError::SettingsNotFound));
        QVERIFY(m_device->connectToTerminal(4000));
        QCOMPARE(m_device->actions(), 1);
        QVERIFY(!m_device->isShared());
        QCOMPARE(m_device->lastStatus(), QJsonObject());
    }

    void queuedOperationsOfDestroyedDevice()
    {
        m_terminal->setDefaultReply(reply({}));
        makeTcpDevice();
        const QFuture<AcquiringResponse> first = m_device->purchase(100, {});
        const QFuture<AcquiringResponse> second = m_device->purchase(200, {});
        QVERIFY(QTest::qWaitFor([&] { return m_terminal->requests().size() == 1; }, 30000));
        m_device.reset();
        QCOMPARE(acquiringOutcome(first), int(AcquiringError::OperationCancelled));
        QCOMPARE(acquiringOutcome(second), int(AcquiringError::OperationCancelled));
    }
};

QTEST_MAIN(TestSmartSaleAcquiring)
#include "tst_smartsaleacquiring.moc"

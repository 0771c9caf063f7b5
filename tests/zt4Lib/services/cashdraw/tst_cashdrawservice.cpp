#include "PrinterStandin.h"
#include "core/exceptions/TextException.h"
#include "models/SyncModel.h"
#include "services/cashdraw/CashdrawService.h"
#include "services/kkt/base/ITask.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "services/printing/PrintFactory.h"
#include "support/Barriers.h"
#include "support/ClosedPort.h"
#include "support/KktServiceFixtures.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using TestSupport::JsCallback;
using TestSupport::KktServiceFixture;

namespace {

// A scripted register whose connect fails with an exception instead of an answer.
class ThrowingKktDevice : public ScriptedKktDevice
{
public:
    using ScriptedKktDevice::ScriptedKktDevice;

protected:
    QFuture<bool> kktConnect() override
    {
        QPromise<bool> promise;
        promise.start();
        promise.setException(TextException(QStringLiteral("Порт занят"), QString()));
        promise.finish();
        return promise.future();
    }
};

QJsonObject drawer(bool has)
{
    return {{QStringLiteral("is_have_cashdraw"), has}};
}

using TestSupport::closedPort;

} // namespace

// The drawer list and its opening over the real register and printer
// registries, a migrated point database and the ESC/POS printer stand-in.
class TestCashdrawService : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<KktServiceFixture> m_kkt;
    std::unique_ptr<SyncModel> m_sync;
    std::unique_ptr<Printing::PrintFactory> m_printers;
    std::unique_ptr<CashdrawService> m_service;

    Kkt::Factory *registers() const { return m_kkt->service->factory(); }

    template <typename Device = ScriptedKktDevice>
    Device *addRegister(const QString &uuid, bool hasDrawer)
    {
        auto *device = new Device(uuid.toUpper(), drawer(hasDrawer), 0);
        device->uuid = uuid;
        registers()->adopt(device);
        return device;
    }

    Printing::IPrinterDevice *addPrinter(const QString &uuid, const QString &type, QJsonObject settings)
    {
        settings.insert(QStringLiteral("type"), type);
        Printing::IPrinterDevice *printer = m_printers->createDevice(settings);
        if (!printer)
            return nullptr;
        printer->uuid = uuid;
        printer->name = uuid.toUpper();
        m_printers->adopt(printer);
        return printer;
    }

    Printing::IPrinterDevice *addPosPrinter(const QString &uuid, quint16 port, int timeoutMs = 2000)
    {
        return addPrinter(uuid, QStringLiteral("pos"),
                          {{QStringLiteral("ip_address"), QStringLiteral("127.0.0.1")},
                           {QStringLiteral("ip_port"), port},
                           {QStringLiteral("connect_timeout_ms"), timeoutMs},
                           {QStringLiteral("is_have_cashdraw"), true}});
    }

    QStringList rows() const
    {
        QStringList list;
        CashdrawModel *model = m_service->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            list << model->data(index, CashdrawModel::TypeRole).toString() + QLatin1Char(':')
                        + model->data(index, CashdrawModel::UuidRole).toString();
        }
        return list;
    }

    // The one argument of cb's first call, or a text saying what went wrong.
    static QVariant answerOf(const JsCallback &cb)
    {
        if (!cb.waitForCall())
            return QStringLiteral("no answer");
        const QVariantList arguments = cb.calls().first().toList();
        if (arguments.size() != 1)
            return QStringLiteral("arguments: %1").arg(arguments.size());
        return arguments.first();
    }

    // The calls cb has had once the row was opened again and answered, and the pools settled: a
    // second answer to the first opening, down the same road, would have come by then.
    qsizetype callsAfterReopening(const JsCallback &cb, int row)
    {
        JsCallback again;
        m_service->open(row, again.function());
        if (!again.waitForCall() || !TestSupport::settlePoolWork())
            return -1;
        return cb.calls().size();
    }

private Q_SLOTS:
    void init()
    {
        m_kkt = std::make_unique<KktServiceFixture>();
        QVERIFY(m_kkt->db->isValid());
        m_sync = std::make_unique<SyncModel>(nullptr);
        m_printers = std::make_unique<Printing::PrintFactory>(m_sync.get(), registers());
        m_service = std::make_unique<CashdrawService>(registers(), m_printers.get());
    }

    void cleanup()
    {
        m_service.reset();
        m_printers.reset();
        m_sync.reset();
        m_kkt.reset();
    }

    // Registers first, then printers, each in registry order; only the ones
    // that declare a drawer, and never a printer kind without a drawer kick.
    void listsDeclaredDrawers()
    {
        QCOMPARE(m_service->model()->rowCount(), 0);
        QVERIFY(addPosPrinter(QStringLiteral("p1"), 9100));
        QVERIFY(addPrinter(QStringLiteral("label"), QStringLiteral("zpl"), drawer(true)));
        QVERIFY(addPrinter(QStringLiteral("system"), QStringLiteral("system"), drawer(true)));
        QVERIFY(addPrinter(QStringLiteral("on-register"), QStringLiteral("kkt"), drawer(true)));
        QVERIFY(addPrinter(QStringLiteral("pos-without"), QStringLiteral("pos"), drawer(false)));
        addRegister(QStringLiteral("r1"), true);
        addRegister(QStringLiteral("r2"), false);
        addRegister(QStringLiteral("r3"), true);
        QCOMPARE(rows(), (QStringList{"kkt:r1", "kkt:r3", "printer:p1"}));

        CashdrawModel *model = m_service->model();
        QCOMPARE(model->roleNames(),
                 (QHash<int, QByteArray>{{Qt::UserRole + 1, "type"}, {Qt::UserRole + 2, "name"}, {Qt::UserRole + 3, "uuid"}}));
        QCOMPARE(model->data(model->index(2), CashdrawModel::NameRole).toString(), QStringLiteral("P1"));
        QVERIFY(!model->data(model->index(2), Qt::DisplayRole).isValid());
        QVERIFY(!model->data(model->index(3), CashdrawModel::TypeRole).isValid());

        // The service property QML reads never changes.
        QCOMPARE(m_service->property("model").value<CashdrawModel *>(), model);
    }

    // Every kind of registry signal rebuilds the whole list; stop() empties it
    // until the next one.
    void rebuildsOnEveryRegistrySignal_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("register added") << "addRegister" << QStringList{"kkt:r1", "kkt:r9", "printer:p1"};
        QTest::newRow("register status changed") << "connectRegister" << QStringList{"kkt:r1", "printer:p1"};
        QTest::newRow("register removed") << "removeRegister" << QStringList{"printer:p1"};
        QTest::newRow("registers reloaded") << "reloadRegisters" << QStringList{"printer:p1"};
        QTest::newRow("printer added") << "addPrinter" << QStringList{"kkt:r1", "printer:p1", "printer:p9"};
        QTest::newRow("printer changed") << "changePrinter" << QStringList{"kkt:r1", "printer:p1"};
        QTest::newRow("printer removed") << "removePrinter" << QStringList{"kkt:r1"};
        QTest::newRow("printers reloaded") << "reloadPrinters" << QStringList{"kkt:r1"};
    }
    void rebuildsOnEveryRegistrySignal()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        ScriptedKktDevice *r1 = addRegister(QStringLiteral("r1"), true);
        Printing::IPrinterDevice *p1 = addPosPrinter(QStringLiteral("p1"), 9100);
        QCOMPARE(rows(), (QStringList{"kkt:r1", "printer:p1"}));

        QSignalSpy resets(m_service->model(), &QAbstractItemModel::modelReset);
        m_service->stop();
        QCOMPARE(resets.size(), 1);
        QCOMPARE(m_service->model()->rowCount(), 0);
        m_service->run();
        QCOMPARE(m_service->model()->rowCount(), 0);

        if (action == "addRegister")
            addRegister(QStringLiteral("r9"), true);
        else if (action == "connectRegister")
            r1->setConnected(true);
        else if (action == "removeRegister")
            QVERIFY(KktServiceFixture::finish(registers()->remove(QStringLiteral("r1"))));
        else if (action == "reloadRegisters")
            QVERIFY(KktServiceFixture::finish(registers()->update()));
        else if (action == "addPrinter")
            addPosPrinter(QStringLiteral("p9"), 9101);
        else if (action == "changePrinter")
            Q_EMIT p1->changed(false);
        else if (action == "removePrinter")
            QVERIFY(KktServiceFixture::finish(m_printers->remove(QStringLiteral("p1"))));
        else if (action == "reloadPrinters")
            QVERIFY(KktServiceFixture::finish(m_printers->update()));
        QTRY_COMPARE(rows(), expected);
        QVERIFY(resets.size() >= 2);
    }

    // A register's answer to task 6: cb(false) only for code 0; any other
    // code and a task that ends with an exception give cb(true).
    void opensThroughRegister_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("failed");
        QTest::newRow("opened") << 0 << false << false;
        QTest::newRow("no connection") << -3 << false << true;
        QTest::newRow("register error") << 5 << false << true;
        QTest::newRow("exception") << 0 << true << true;
    }
    void opensThroughRegister()
    {
        QFETCH(int, code);
        QFETCH(bool, throws);
        QFETCH(bool, failed);
        ScriptedKktDevice *device = throws ? addRegister<ThrowingKktDevice>(QStringLiteral("r1"), true)
                                           : addRegister(QStringLiteral("r1"), true);
        if (throws)
            device->setConstConnectionFlag(true);
        device->reply = ScriptedKktDevice::Reply::FromPool;
        device->answers.insert(QStringLiteral("OpenCashDraw"), {QJsonObject{}, code, QStringLiteral("Ошибка ККТ")});

        JsCallback cb;
        m_service->open(0, cb.function());
        QCOMPARE(answerOf(cb), QVariant(failed));
        if (!throws)
            QCOMPARE(device->executed, QStringList{"OpenCashDraw"});
        QCOMPARE(callsAfterReopening(cb, 0), 1);
    }

    // The simulated register of the demonstration run opens its drawer.
    void opensThroughSimulatedRegister()
    {
        auto *device = new Mock::KktDevice(QJsonObject{{QStringLiteral("name"), QStringLiteral("Демо")},
                                                       {QStringLiteral("is_mock"), true},
                                                       {QStringLiteral("is_have_cashdraw"), true}});
        device->uuid = QStringLiteral("demo");
        registers()->adopt(device);
        QCOMPARE(rows(), QStringList{"kkt:demo"});
        JsCallback cb;
        m_service->open(0, cb.function());
        QCOMPARE(answerOf(cb), QVariant(false));
        QCOMPARE(callsAfterReopening(cb, 0), 1);
    }

    // The printer gets exactly the drawer pulse; the kick runs off the GUI
    // thread, so open() returns before cb.
    void opensThroughPrinter()
    {
        PrinterStandin standin;
        QVERIFY(standin.listen());
        addPosPrinter(QStringLiteral("p1"), standin.port());
        JsCallback cb;
        m_service->open(0, cb.function());
        QVERIFY(cb.calls().isEmpty());
        QCOMPARE(answerOf(cb), QVariant(false));
        QTRY_COMPARE(standin.finishedCount(), 1);
        QCOMPARE(standin.connections(), QList<QByteArray>{QByteArray::fromHex("1b700019fa")});
        QCOMPARE(callsAfterReopening(cb, 0), 1);
    }

    // A printer that refuses or never answers: cb(true), the silent one after its connect time-out.
    void unreachablePrinter_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("closed port") << false;
        QTest::newRow("silent") << true;
    }
    void unreachablePrinter()
    {
        QFETCH(bool, silent);
        PrinterStandin standin;
        quint16 port = closedPort();
        if (silent) {
            QVERIFY(standin.listen());
            if (!standin.stall())
                QSKIP("the listen queue cannot be filled here");
            port = standin.port();
        }
        addPosPrinter(QStringLiteral("p1"), port, 300);
        // The connect's own wait, never shorter than its time-out.
        TestSupport::ReferenceTimer connectTimeout(300 - 1);
        JsCallback cb;
        m_service->open(0, cb.function());
        QCOMPARE(answerOf(cb), QVariant(true));
        connectTimeout.mark();
        if (silent)
            QVERIFY(connectTimeout.firedBeforeMark());
        QCOMPARE(callsAfterReopening(cb, 0), 1);
    }

    // A row the list does not hold, or whose device left its registry since
    // the last rebuild, is a drawer that did not open.
    void staleRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("row outside the list") << "outside";
        QTest::newRow("negative row") << "negative";
        QTest::newRow("register gone") << "register";
        QTest::newRow("printer gone") << "printer";
    }
    void staleRows()
    {
        QFETCH(QString, kind);
        addRegister(QStringLiteral("r1"), true);
        addPosPrinter(QStringLiteral("p1"), closedPort());
        int row = kind == "outside" ? 2 : kind == "negative" ? -1 : kind == "register" ? 0 : 1;
        if (kind == "register" || kind == "printer") {
            // Removed without the list hearing of it.
            const QSignalBlocker kktSilence(registers());
            const QSignalBlocker printerSilence(m_printers.get());
            const QFuture<void> removed = kind == "register" ? registers()->remove(QStringLiteral("r1"))
                                                             : m_printers->remove(QStringLiteral("p1"));
            QVERIFY(KktServiceFixture::finish(removed));
        }
        QCOMPARE(m_service->model()->rowCount(), 2);
        JsCallback cb;
        m_service->open(row, cb.function());
        QCOMPARE(answerOf(cb), QVariant(true));
        QCOMPARE(callsAfterReopening(cb, row), 1);
    }
};

QTEST_MAIN(TestCashdrawService)
#include "tst_cashdrawservice.moc"

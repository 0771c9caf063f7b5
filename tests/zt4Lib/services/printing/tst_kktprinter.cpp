#include "services/kkt/base/PrintTask.h"
#include "services/kkt/base/IFactory.h"
#include "services/kkt/base/OpenCashDrawTask.h"
#include "services/kkt/mock/MockKktDevice.h"
#include "services/printing/KktPrinter.h"
#include "support/FakePrinter.h"
#include "support/ScriptedKktDevice.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using Printing::KktPrinter;

namespace {

using Doc = QSharedPointer<Printing::AbstractPrintableDocument>;

Doc document(Printing::DocType type)
{
    return Doc(new FakeDocument(type));
}

// The registers a test lists, looked up by uuid as the register registry does.
class Registers : public Kkt::IFactory
{
public:
    QList<QPointer<Kkt::IDevice>> list;

    int rowCount(const QModelIndex & = QModelIndex()) const override { return int(list.size()); }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    Kkt::IDevice *kkt(int row) const override { return row >= 0 && row < list.size() ? list.at(row).data() : nullptr; }
    Kkt::IDevice *byUuid(const QString &uuid) const override
    {
        for (const QPointer<Kkt::IDevice> &device : list) {
            if (device && device->uuid == uuid)
                return device.data();
        }
        return nullptr;
    }
    int indexOf(Kkt::IDevice *device) const override { return int(list.indexOf(device)); }
    Kkt::IDevice *kktByLegalEntity(int) const override { return nullptr; }
    int size() const override { return rowCount(); }
};

// The print tasks the register ran, in order.
QList<const Kkt::PrintTask *> printTasks(const QList<QSharedPointer<Kkt::ITask>> &tasks)
{
    QList<const Kkt::PrintTask *> found;
    for (const QSharedPointer<Kkt::ITask> &task : tasks) {
        if (task->type == Kkt::ITask::Print)
            found << static_cast<const Kkt::PrintTask *>(task.data());
    }
    return found;
}

} // namespace

// The register printer on the simulated register and on scripted registers.
class TestKktPrinter : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<Registers> m_registers;
    std::unique_ptr<KktPrinter> m_printer;

    ScriptedKktDevice *scripted(const QString &uuid)
    {
        auto *device = new ScriptedKktDevice(uuid, {}, 0);
        device->uuid = uuid;
        device->reply = ScriptedKktDevice::Reply::Held;
        device->setConstConnectionFlag(true);
        m_registers->list << device;
        return device;
    }
    KktPrinter *printer(const QString &typePrint, const QString &kkt = QStringLiteral("k1"))
    {
        QJsonObject settings{{"type", "kkt"}, {"name", "Чеки"}, {"kkt_uuid", kkt}};
        if (!typePrint.isNull())
            settings.insert("type_print", typePrint);
        m_printer = std::make_unique<KktPrinter>(settings, m_registers.get());
        return m_printer.get();
    }

private Q_SLOTS:
    void init() { m_registers = std::make_unique<Registers>(); }
    void cleanup()
    {
        m_printer.reset();
        for (const QPointer<Kkt::IDevice> &device : std::as_const(m_registers->list))
            delete device.data();
        m_registers.reset();
    }

    // The way of printing by the print type and the document, on the simulated register.
    void modes_data()
    {
        QTest::addColumn<QString>("typePrint");
        QTest::addColumn<int>("docType");
        // -1: reported false at once, nothing queued.
        QTest::addColumn<int>("mode");
        QTest::newRow("image, pre-bill") << "image" << int(Printing::PredCheck) << 0;
        QTest::newRow("text, pre-bill") << "text" << int(Printing::PredCheck) << 1;
        QTest::newRow("text, EGAIS receipt") << "text" << int(Printing::EgaisReceipt) << 0;
        QTest::newRow("none, EGAIS receipt") << QString() << int(Printing::EgaisReceipt) << 0;
        QTest::newRow("none, pre-bill") << QString() << int(Printing::PredCheck) << -1;
        QTest::newRow("empty, receipt copy") << "" << int(Printing::FakeFiscal) << -1;
        QTest::newRow("letter case differs") << "Image" << int(Printing::PredCheck) << -1;
    }
    void modes()
    {
        QFETCH(QString, typePrint);
        QFETCH(int, docType);
        QFETCH(int, mode);
        auto *mock = new Mock::KktDevice(QJsonObject{{"is_mock", true}});
        mock->uuid = QStringLiteral("k1");
        m_registers->list << mock;
        KktPrinter *p = printer(typePrint);
        QSignalSpy executed(mock, &Kkt::IDevice::_taskExecuted);
        QSignalSpy finished(p, &Printing::IPrinterDevice::printingFinished);
        const Doc doc = document(Printing::DocType(docType));
        p->print(doc);
        if (mode < 0) {
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().at(1).toBool(), false);
            // The register runs its tasks in turn: once a task queued now has run, a print queued before would have too.
            const QSharedPointer<Kkt::ITask> after(new Kkt::OpenCashDrawTask());
            mock->addTask(after);
            const auto ran = [&executed] {
                QList<QSharedPointer<Kkt::ITask>> tasks;
                for (const QList<QVariant> &args : std::as_const(executed))
                    tasks << args.at(0).value<QSharedPointer<Kkt::ITask>>();
                return tasks;
            };
            QTRY_VERIFY(ran().contains(after));
            QCOMPARE(printTasks(ran()).size(), 0);
            return;
        }
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).value<Doc>(), doc);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QList<QSharedPointer<Kkt::ITask>> tasks;
        for (const QList<QVariant> &args : std::as_const(executed))
            tasks << args.at(0).value<QSharedPointer<Kkt::ITask>>();
        const QList<const Kkt::PrintTask *> prints = printTasks(tasks);
        QCOMPARE(prints.size(), 1);
        QCOMPARE(prints.first()->printMode, mode);
        QCOMPARE(prints.first()->document, doc);
        QCOMPARE(prints.first()->width, mock->receiptLineLengthPix());
        QVERIFY(prints.first()->isJournal);
    }

    // An unknown register reports false at once; once listed it is found by the next print.
    void registerFoundLater()
    {
        KktPrinter *p = printer("image");
        QSignalSpy finished(p, &Printing::IPrinterDevice::printingFinished);
        QVERIFY(!p->isShared());
        p->print(document(Printing::PredCheck));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.takeFirst().at(1).toBool(), false);

        ScriptedKktDevice *kkt = scripted("k1");
        p->print(document(Printing::PredCheck));
        QTRY_COMPARE(kkt->running.size(), 1);
        QVERIFY(finished.isEmpty());
        kkt->answerRunning({});
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toBool(), true);
    }

    // Each answer reports its own document, failures false; other tasks of
    // the register report nothing; one connection however many prints.
    void answers()
    {
        ScriptedKktDevice *kkt = scripted("k1");
        KktPrinter *p = printer("text");
        QSignalSpy finished(p, &Printing::IPrinterDevice::printingFinished);
        QList<Doc> docs;
        for (int i = 0; i < 10; ++i) {
            docs << document(Printing::PredCheck);
            p->print(docs.last());
        }
        Q_EMIT kkt->_taskExecuted(QSharedPointer<Kkt::ITask>(new Kkt::OpenCashDrawTask), QJsonDocument(), 0, QString());
        // In the order the register answers them, each with its own document.
        QList<Doc> answered;
        for (int i = 0; i < 10; ++i) {
            QTRY_COMPARE(kkt->running.size(), 1);
            answered << static_cast<const Kkt::PrintTask *>(kkt->running.first().data())->document;
            kkt->answerRunning({{}, i == 3 ? -6 : 0, i == 3 ? QStringLiteral("нет бумаги") : QString()});
            QTRY_COMPARE(finished.size(), i + 1);
            QCOMPARE(finished.at(i).at(0).value<Doc>(), answered.last());
            QCOMPARE(finished.at(i).at(1).toBool(), i != 3);
        }
        for (const Doc &doc : std::as_const(docs))
            QVERIFY(answered.contains(doc));
        QTRY_COMPARE(finished.size(), 10);
    }

    // The register registry drops the register object: the documents waiting
    // on it report false (a retired register still answers the task it is
    // running), and the next print finds the register again by its uuid.
    void registerDropped_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("object destroyed") << true;
        QTest::newRow("object retired") << false;
    }
    void registerDropped()
    {
        QFETCH(bool, destroyed);
        ScriptedKktDevice *first = scripted("k1");
        KktPrinter *p = printer("image");
        QSignalSpy finished(p, &Printing::IPrinterDevice::printingFinished);
        p->print(document(Printing::PredCheck));
        p->print(document(Printing::PredCheck));
        QTRY_COMPARE(first->running.size(), 1);
        m_registers->list.removeAll(first);
        ScriptedKktDevice *second = scripted("k1");
        if (destroyed) {
            delete first;
            QTRY_COMPARE(finished.size(), 2);
            QCOMPARE(finished.at(1).at(1).toBool(), false);
        } else {
            // Its queued task is answered only through the task's future.
            first->retire();
            QTRY_COMPARE(finished.size(), 1);
            first->answerRunning({});
            QTRY_COMPARE(finished.size(), 2);
            QCOMPARE(finished.at(1).at(1).toBool(), true);
        }
        QCOMPARE(finished.at(0).at(1).toBool(), false);

        p->print(document(Printing::PredCheck));
        QTRY_COMPARE(second->running.size(), 1);
        second->answerRunning({});
        QTRY_COMPARE(finished.size(), 3);
        QCOMPARE(finished.at(2).at(1).toBool(), true);
    }
};

QTEST_MAIN(TestKktPrinter)
#include "tst_kktprinter.moc"

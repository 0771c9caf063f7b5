#include "support/TestSupport.h"
#include "support/ServiceRights.h"
#include "PrinterStandin.h"
#include "services/printing/PrintService.h"
#include "services/printing/PrintingException.h"
#include "services/printing/Text.h"
#include "services/printing/devices/pos/SPosPrinter.h"
#include "support/ClosedPort.h"
#include "support/FakePrinter.h"
#include "support/KktServiceFixtures.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using Printing::IPrinterDevice;
using Printing::PrintService;
using TestSupport::JsCallback;
using TestSupport::KktServiceFixture;

namespace {

using Doc = QSharedPointer<Printing::AbstractPrintableDocument>;

using TestSupport::closedPort;

QString texts(const QVariantList &calls)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(calls)).toJson(QJsonDocument::Compact));
}

} // namespace

// The print service over a migrated point database, the register service
// and printers the test lists in its registry.
class TestPrintService : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<KktServiceFixture> f;
    std::unique_ptr<ServiceRights> m_rights;
    std::unique_ptr<PrintService> m_service;

    FakePrinter *adopt(const QString &uuid, const QString &type, const QJsonObject &flags = {})
    {
        QJsonObject settings = flags;
        settings.insert("type", type);
        settings.insert("name", uuid);
        auto *printer = new FakePrinter(settings, uuid);
        m_service->factory()->adopt(printer);
        return printer;
    }
    // Edits a field of the settings form as the page does.
    bool set(const QString &caption, const QVariant &value)
    {
        Printing::PrintSettings *form = m_service->settings();
        for (int row = 0; row < form->rowCount(); ++row) {
            if (form->data(form->index(row), Printing::PrintSettings::NameRole).toString() == caption)
                return form->setData(form->index(row), value, Printing::PrintSettings::ValueRole);
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<KktServiceFixture>();
        QVERIFY(f->db->isValid());
        m_service = std::make_unique<PrintService>(f->env.get(), f->service.get());
        m_rights = std::make_unique<ServiceRights>(f->env.get());
        m_rights->grant(m_service.get());
    }
    void cleanup()
    {
        qunsetenv(PrintService::demoPrinterVariable);
        m_service.reset();
        m_rights.reset();
        f.reset();
    }

    // Every answer the settings screen's slots give through their callback.
    void callbacks_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("edit") << "edit" << "zpl" << "" << R"([[]])";
        QTest::newRow("edit, unknown") << "edit" << "nope" << "" << R"([["Устройство не найдено"]])";
        QTest::newRow("remove") << "remove" << "zpl" << "" << R"([[false]])";
        QTest::newRow("remove, unknown") << "remove" << "nope" << "" << R"([["Устройство не найдено",""]])";
        QTest::newRow("action, unknown") << "runAction" << "nope" << "cashdrawer" << R"([["Устройство не найдено"]])";
        QTest::newRow("action, other case") << "runAction" << "pos" << "CashDrawer" << R"([])";
        QTest::newRow("action, empty") << "runAction" << "pos" << "" << R"([])";
        QTest::newRow("drawer of a label printer")
            << "runAction" << "zpl" << "cashdrawer" << R"([[true,"Действие не поддерживается"]])";
        QTest::newRow("drawer of a system printer")
            << "runAction" << "system" << "cashdrawer" << R"([[true,"Действие не поддерживается"]])";
        QTest::newRow("drawer of a register printer")
            << "runAction" << "kkt" << "cashdrawer" << R"([[true,"Действие не поддерживается"]])";
        QTest::newRow("drawer that opens")
            << "runAction" << "pos-ok" << "cashdrawer" << R"([[false,"Денежный ящик открыт"]])";
        QTest::newRow("drawer that does not open")
            << "runAction" << "pos" << "cashdrawer" << R"([["Ошибка","Не удалось открыть денежный ящик"]])";
    }
    void callbacks()
    {
        QFETCH(QString, slot);
        QFETCH(QString, uuid);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        for (const char *type : {"zpl", "system", "kkt"})
            adopt(type, type);
        m_service->factory()->adopt(new Printing::SPosPrinter(QJsonObject{{"type", "pos"},
                                                                         {"name", "pos"},
                                                                         {"ip_address", "127.0.0.1"},
                                                                         {"ip_port", closedPort()},
                                                                         {"connect_timeout_ms", 300},
                                                                         {"is_have_cashdraw", true}}));
        m_service->factory()->at(3)->uuid = QStringLiteral("pos");
        PrinterStandin standin;
        QVERIFY(standin.listen());
        m_service->factory()->adopt(new Printing::SPosPrinter(QJsonObject{{"type", "pos"},
                                                                         {"name", "pos-ok"},
                                                                         {"ip_address", "127.0.0.1"},
                                                                         {"ip_port", standin.port()},
                                                                         {"connect_timeout_ms", 2000},
                                                                         {"is_have_cashdraw", true}}));
        m_service->factory()->at(4)->uuid = QStringLiteral("pos-ok");
        JsCallback cb;
        if (slot == "edit")
            m_service->edit(uuid, cb.function());
        else if (slot == "remove")
            m_service->remove(uuid, cb.function());
        else
            m_service->runAction(uuid, argument, cb.function());
        if (expected != "[]")
            QVERIFY(cb.waitForCall());
        QTRY_COMPARE(texts(cb.calls()), expected);
        if (uuid == "pos-ok")
            QTRY_VERIFY(!standin.connections().isEmpty() && !standin.connections().first().isEmpty());
    }

    void saveAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("listed");
        QTest::newRow("saved") << "Касса" << "ESC/POS" << "[[]]" << 1;
        QTest::newRow("empty name") << "" << "ESC/POS" << "[]" << 0;
        QTest::newRow("unknown type") << "Лазерный" << "laser" << R"([["Неизвестный тип устройства",""]])" << 0;
    }
    void saveAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QFETCH(int, listed);
        m_service->add();
        QVERIFY(set("Название", name));
        QVERIFY(set("Тип", type));
        JsCallback cb;
        QSignalSpy errors(m_service.get(), &PrintService::error);
        m_service->save(false, cb.function());
        if (expected != "[]")
            QVERIFY(cb.waitForCall());
        QTRY_COMPARE(texts(cb.calls()), expected);
        QCOMPARE(m_service->factory()->rowCount(), listed);
        QCOMPARE(errors.size(), 0);
    }

    // The test page goes to the saved printer alone, whatever it takes; a
    // failed page still leaves the printer saved, and says so after the callback.
    void saveWithFailingTestPage()
    {
        m_service->add();
        QVERIFY(set("IP адрес", "127.0.0.1"));
        QVERIFY(set("IP порт", QString::number(closedPort())));
        JsCallback cb;
        QSignalSpy errors(m_service.get(), &PrintService::error);
        bool calledFirst = false;
        connect(m_service.get(), &PrintService::error, this, [&] { calledFirst = cb.calls().size() == 1; });
        m_service->save(true, cb.function());
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 30000);
        QCOMPARE(texts(cb.calls()), QStringLiteral("[[]]"));
        QVERIFY(calledFirst);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Ошибка"));
        QCOMPARE(errors.first().at(1).toString(), QStringLiteral("Не удалось напечатать документ"));
        QCOMPARE(m_service->factory()->rowCount(), 1);
    }

    // The test page prints on the saved printer even when it takes no document.
    void saveWithTestPage()
    {
        PrinterStandin standin;
        QVERIFY(standin.listen());
        m_service->add();
        QVERIFY(set("IP адрес", "127.0.0.1"));
        QVERIFY(set("IP порт", QString::number(standin.port())));
        JsCallback cb;
        QSignalSpy errors(m_service.get(), &PrintService::error);
        m_service->save(true, cb.function());
        QVERIFY(cb.waitForCall());
        QCOMPARE(texts(cb.calls()), QStringLiteral("[[]]"));
        QCOMPARE(errors.size(), 0);
        QTRY_VERIFY(!standin.connections().isEmpty() && standin.connections().first().size() > 100);
        QCOMPARE(m_service->factory()->rowCount(), 1);
    }

    void print()
    {
        const Doc bill(new FakeDocument(Printing::PredCheck));
        bool raised = false;
        try {
            m_service->print(bill);
        } catch (const PrintingException &e) {
            raised = e.code() == 2;
        }
        QVERIFY(raised);

        FakePrinter *reports = adopt("a", "zpl", {{"for_x_report", true}});
        QCOMPARE(f->failureOf(m_service->print(bill)), QStringLiteral("Не удалось напечатать документ|"));
        QCOMPARE(reports->printed.size(), 0);

        FakePrinter *first = adopt("b", "zpl", {{"for_predcheck", true}});
        FakePrinter *second = adopt("c", "zpl", {{"for_predcheck", true}});
        second->reply = FakePrinter::Reply::Held;
        QFuture<void> printed = m_service->print(bill);
        QTRY_COMPARE(first->printed.size(), 1);
        // What the first printer's report set going has run.
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(!printed.isFinished());
        second->report(true);
        QCOMPARE(f->failureOf(printed), QString());
        QCOMPARE(first->printed.size(), 1);

        second->ok = false;
        second->reply = FakePrinter::Reply::AtOnce;
        QCOMPARE(f->failureOf(m_service->print(bill)), QStringLiteral("Не удалось напечатать документ|"));
    }

    // Carriage returns go, backslashes double and line feeds become
    // backslash-n on the way; the slip reads that escaping back, so a
    // backslash prints once.
    void slip()
    {
        FakePrinter *slips = adopt("a", "pos", {{"for_acquring", true}});
        QSignalSpy pushes(m_service.get(), &PrintService::push);
        m_service->printAcquiringSlip(QStringLiteral("ОПЛАТА\r\nСУММА: 10\\00"));
        QTRY_COMPARE(slips->printed.size(), 1);
        const Doc slip = slips->printed.first();
        QCOMPARE(quint32(slip->type()), 16u);
        QStringList lines;
        for (const Printing::Primitive *primitive : slip->primitives()) {
            if (primitive->type == Printing::Primitive::TextKind)
                lines << static_cast<const Printing::Text *>(primitive)->text;
        }
        QCOMPARE(lines, (QStringList{"ОПЛАТА", "СУММА: 10\\00"}));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(pushes.size(), 0);
    }

    void slipFailureNotice()
    {
        FakePrinter *slips = adopt("a", "pos", {{"for_acquring", true}});
        slips->ok = false;
        QSignalSpy pushes(m_service.get(), &PrintService::push);
        m_service->printAcquiringSlip(QStringLiteral("ОПЛАТА"));
        QTRY_COMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
        QCOMPARE(pushes.first().at(1).toString(),
                 QStringLiteral("Не удалось произвести печать: Не удалось напечатать документ"));
        QCOMPARE(pushes.first().at(2).toBool(), false);
    }

    void slipWithoutSlipPrinter()
    {
        FakePrinter *bills = adopt("a", "pos", {{"for_predcheck", true}});
        QSignalSpy pushes(m_service.get(), &PrintService::push);
        m_service->printAcquiringSlip(QStringLiteral("ОПЛАТА"));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(bills->printed.size(), 0);
        QCOMPARE(pushes.size(), 0);
    }

    // A terminal configuration without a user loads only the printers of no user.
    void runWithoutTerminalUser()
    {
        for (const auto &[uuid, user] : QList<QPair<QString, QVariant>>{{"shared", QVariant()}, {"own", 7}})
            QVERIFY(f->db->exec("INSERT INTO printer (uuid, terminal_user_id, type, name, data, created_at, "
                                "updated_at) VALUES (?, ?, 'kkt', ?, '{}', 1, 1)",
                                {uuid, user, uuid}));
        QSignalSpy reset(m_service->factory(), &QAbstractItemModel::modelReset);
        m_service->run();
        QTRY_COMPARE(reset.size(), 1);
        QCOMPARE(m_service->factory()->rowCount(), 1);
        QCOMPARE(m_service->factory()->at(0)->uuid, QStringLiteral("shared"));
    }

    // The run command's demo: a terminal without a printer gets one ESC/POS
    // printer at the stand-in's address, in pictures, for every document and
    // every live department; one with a printer gets nothing more.
    void demoPrinter()
    {
        QVERIFY(PrintService::demoPrinterSettings(QStringLiteral("127.0.0.1"), {}).isEmpty());
        QVERIFY(PrintService::demoPrinterSettings(QStringLiteral("127.0.0.1:0"), {}).isEmpty());
        for (const auto &[id, deleted] : QList<QPair<int, int>>{{4, 0}, {9, 0}, {5, 300}})
            QVERIFY(f->db->exec("INSERT INTO department (id, name, created_at, updated_at, deleted_at) "
                                "VALUES (?, 'Цех', 1, 1, ?)",
                                {id, deleted ? QVariant(deleted) : QVariant()}));
        QFuture<void> departments = f->env->departmentModel.update();
        QTRY_VERIFY(departments.isFinished());
        qputenv(PrintService::demoPrinterVariable, "127.0.0.1:9105");
        // A terminal the back office named: the printer is its own.
        f->env->terminalConfig.set(TermianlConfig(QJsonObject{{"user_id", 7}}));
        m_service->run();
        QTRY_COMPARE(m_service->factory()->rowCount(), 1);
        IPrinterDevice *demo = m_service->factory()->at(0);
        QVERIFY(qobject_cast<Printing::SPosPrinter *>(demo));
        QCOMPARE(demo->data.value("ip_address"), QJsonValue("127.0.0.1"));
        QCOMPARE(demo->data.value("ip_port"), QJsonValue(9105));
        QCOMPARE(demo->data.value("type_print"), QJsonValue("image"));
        QJsonArray ids = demo->data.value("dapartment_ids").toArray();
        QCOMPARE(ids, (QJsonArray{4, 9}));
        for (int type : {2, 8, 16, 128, 129})
            QVERIFY2(demo->canHandleDocument(Doc(new FakeDocument(Printing::DocType(type)))), qPrintable(QString::number(type)));
        QVERIFY(demo->canHandleDocument(Doc(new FakeDocument(Printing::ManufactoryCheck, 9))));

        // Saved like any printer: the next start loads it and adds none.
        QSignalSpy reset(m_service->factory(), &QAbstractItemModel::modelReset);
        m_service->run();
        QTRY_COMPARE(reset.size(), 1);
        // A demo printer saved after the load would be listed once this has run.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_service->factory()->rowCount(), 1);
        qunsetenv(PrintService::demoPrinterVariable);
    }

    // A first start knows no department before its first exchange: the demo
    // printer comes with the departments, so the first order's tickets print.
    void demoPrinterWaitsForTheDepartments()
    {
        qputenv(PrintService::demoPrinterVariable, "127.0.0.1:9105");
        // A terminal the back office named: the printer is its own.
        f->env->terminalConfig.set(TermianlConfig(QJsonObject{{"user_id", 7}}));
        QSignalSpy loaded(m_service->factory(), &QAbstractItemModel::modelReset);
        m_service->run();
        QTRY_VERIFY(loaded.size() >= 1);
        QCOMPARE(m_service->factory()->rowCount(), 0);

        for (int id : {1, 2})
            QVERIFY(f->db->exec("INSERT INTO department (id, name, created_at, updated_at) VALUES (?, ?, 1, 1)",
                                {id, id == 1 ? QStringLiteral("Кухня") : QStringLiteral("Бар")}));
        QFuture<void> departments = f->env->departmentModel.update();
        QTRY_VERIFY(departments.isFinished());
        QTRY_COMPARE(m_service->factory()->rowCount(), 1);
        QCOMPARE(m_service->factory()->at(0)->data.value("dapartment_ids").toArray(), (QJsonArray{1, 2}));
        QVERIFY(m_service->factory()->at(0)->canHandleDocument(Doc(new FakeDocument(Printing::ManufactoryCheck, 2))));
        qunsetenv(PrintService::demoPrinterVariable);
    }
};

QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"

#include "core/exceptions/TextException.h"
#include "models/SyncModel.h"
#include "services/printing/KktPrinter.h"
#include "services/printing/PrintFactory.h"
#include "services/printing/PrintingException.h"
#include "services/printing/devices/pos/SPosPrinter.h"
#include "services/printing/devices/system/SystemPrinter.h"
#include "services/printing/devices/zpl/ZplPrinter.h"
#include "support/FakePrinter.h"
#include "support/MigratedPointDatabase.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using Printing::DocType;
using Printing::IPrinterDevice;
using Printing::PrintFactory;
using TestSupport::MigratedPointDatabase;

namespace {

const int kTerminalUser = 7;

QSharedPointer<Printing::AbstractPrintableDocument> document(DocType type, int department = 0)
{
    return QSharedPointer<Printing::AbstractPrintableDocument>(new FakeDocument(type, department));
}

// The code of the PrintingException the call raises at once, or -1.
int raisedCode(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PrintingException &e) {
        return int(e.code());
    }
    return -1;
}

} // namespace

// The registry over a real migrated `printer` table and change queue.
class TestPrintFactory : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<SyncModel> m_sync;
    std::unique_ptr<PrintFactory> m_factory;

    bool addRow(const QString &uuid, const QVariant &user, const QString &type, const QJsonObject &data,
                const QVariant &deletedAt = QVariant())
    {
        return m_db->exec(QStringLiteral("INSERT INTO printer (uuid, terminal_user_id, type, name, data, created_at, "
                                         "updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, 1, 2, ?)"),
                          {uuid, user, type, uuid, QString::fromUtf8(QJsonDocument(data).toJson()), deletedAt});
    }

    // A printer the test drives, listed as a reload would list it.
    FakePrinter *adopt(const QString &uuid, const QJsonObject &settings,
                       FakePrinter::Reply reply = FakePrinter::Reply::Held)
    {
        auto *printer = new FakePrinter(settings, uuid);
        printer->name = uuid;
        printer->reply = reply;
        m_factory->adopt(printer);
        return printer;
    }

    template <typename T>
    static T waitFor(QFuture<T> future)
    {
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000))
            qWarning("the future did not finish");
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            return future.result();
    }

    template <typename T>
    static QString failureOf(QFuture<T> future)
    {
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000))
            return QStringLiteral("unfinished");
        try {
            future.waitForFinished();
        } catch (const TextException &e) {
            return e.message() + QLatin1Char('|') + e.description();
        }
        return QString();
    }

    QStringList uuids() const
    {
        QStringList list;
        for (IPrinterDevice *printer : m_factory->getList())
            list << printer->uuid;
        return list;
    }

    QList<QJsonObject> synced(const QString &uuid) const
    {
        QList<QJsonObject> bodies;
        QSqlQuery query(m_db->db());
        query.prepare("SELECT body FROM sync WHERE entity_uuid = ? AND name = 'printer' ORDER BY rowid");
        query.addBindValue(uuid);
        query.exec();
        while (query.next())
            bodies << QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
        return bodies;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_sync = std::make_unique<SyncModel>(nullptr);
        m_factory = std::make_unique<PrintFactory>(m_sync.get(), nullptr);
        m_factory->setTerminalUserId(kTerminalUser);
    }
    void cleanup()
    {
        m_factory.reset();
        m_sync.reset();
        m_db.reset();
    }

    // A reload purges every soft-deleted row, then builds a printer for this
    // terminal's rows and the shared ones, of the types it knows.
    void reload()
    {
        const QJsonObject prebills{{"for_predcheck", true}};
        QVERIFY(addRow("own", kTerminalUser, "kkt", prebills));
        QVERIFY(addRow("shared", QVariant(), "kkt", prebills));
        QVERIFY(addRow("other-user", 8, "kkt", prebills));
        QVERIFY(addRow("own-deleted", kTerminalUser, "kkt", prebills, 100));
        QVERIFY(addRow("other-deleted", 8, "kkt", prebills, 100));
        QVERIFY(addRow("laser", kTerminalUser, "laser", prebills));
        QVERIFY(addRow("bad-data", QVariant(), "kkt", {}));
        QVERIFY(m_db->exec("UPDATE printer SET data = 'not json' WHERE uuid = 'bad-data'"));

        QSignalSpy reset(m_factory.get(), &QAbstractItemModel::modelReset);
        waitFor(m_factory->update());
        QCOMPARE(reset.size(), 1);
        QStringList loaded = uuids();
        loaded.sort();
        QCOMPARE(loaded, (QStringList{"bad-data", "own", "shared"}));
        QVERIFY(qobject_cast<Printing::KktPrinter *>(m_factory->byUuid("own")));
        QCOMPARE(m_factory->byUuid("own")->terminal_user_id, kTerminalUser);
        QCOMPARE(m_factory->byUuid("shared")->created_at, 1);
        QCOMPARE(m_factory->byUuid("shared")->updated_at, 2);
        // Unreadable settings: the printer takes nothing.
        QVERIFY(m_factory->byUuid("bad-data")->data.isEmpty());
        QVERIFY(!m_factory->byUuid("bad-data")->canHandleDocument(document(Printing::PredCheck)));
        QVERIFY(m_factory->canPrintDoc(document(Printing::PredCheck)));
        QCOMPARE(m_db->rows("SELECT uuid FROM printer ORDER BY uuid"),
                 (QStringList{"bad-data", "laser", "other-user", "own", "shared"}));

        // A second reload drops the old objects and builds new ones.
        QPointer<IPrinterDevice> before(m_factory->byUuid("own"));
        waitFor(m_factory->update());
        QVERIFY(m_factory->byUuid("own"));
        QTRY_VERIFY(!before);
    }

    // Add writes the row and queues it before the list gains its row at the
    // end; replace keeps uuid, creation time and row; remove soft-deletes,
    // queues and drops the row; the next reload purges it.
    void addReplaceRemove()
    {
        QSignalSpy inserted(m_factory.get(), &QAbstractItemModel::rowsInserted);
        QFuture<IPrinterDevice *> adding = m_factory->upsert(
            {{"uuid", ""}, {"type", "kkt"}, {"name", "Чеки"}, {"kkt_uuid", "k1"}, {"type_print", "image"}});
        IPrinterDevice *printer = waitFor(adding);
        QVERIFY(qobject_cast<Printing::KktPrinter *>(printer));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(m_factory->at(0), printer);
        const QString uuid = printer->uuid;
        QVERIFY(!uuid.isEmpty() && !uuid.startsWith('{'));
        QCOMPARE(printer->name, QStringLiteral("Чеки"));
        QCOMPARE(printer->data, (QJsonObject{{"kkt_uuid", "k1"}, {"type_print", "image"}}));
        // Not bound to a shared register yet: this terminal's user.
        QCOMPARE(printer->terminal_user_id, kTerminalUser);
        QCOMPARE(m_db->scalar("SELECT terminal_user_id FROM printer WHERE uuid = ?", {uuid}), kTerminalUser);
        QCOMPARE(synced(uuid).size(), 1);
        QCOMPARE(synced(uuid).first().value("name").toString(), QStringLiteral("Чеки"));

        QVERIFY(m_db->exec("UPDATE printer SET created_at = 5 WHERE uuid = ?", {uuid}));
        printer->created_at = 5;
        QSignalSpy changed(m_factory.get(), &QAbstractItemModel::dataChanged);
        QPointer<IPrinterDevice> old(printer);
        IPrinterDevice *replaced = waitFor(m_factory->upsert({{"uuid", uuid}, {"type", "kkt"}, {"name", "Касса"}}));
        QVERIFY(replaced && replaced != printer);
        QCOMPARE(replaced->uuid, uuid);
        QCOMPARE(replaced->created_at, 5);
        QVERIFY(replaced->updated_at >= replaced->created_at);
        QCOMPARE(m_factory->rowCount(), 1);
        QCOMPARE(m_factory->at(0), replaced);
        QCOMPARE(changed.size(), 1);
        QTRY_VERIFY(!old);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM printer"), 1);
        QCOMPARE(m_db->rows("SELECT name FROM printer"), QStringList{"Касса"});
        QCOMPARE(m_db->scalar("SELECT created_at FROM printer WHERE uuid = ?", {uuid}), 5);
        QCOMPARE(synced(uuid).size(), 2);

        // Failures change nothing.
        QCOMPARE(failureOf(m_factory->upsert({{"uuid", "nope"}, {"type", "pos"}, {"name", "x"}})),
                 QStringLiteral("Устройство не найдено|"));
        QCOMPARE(failureOf(m_factory->upsert({{"uuid", uuid}, {"type", "laser"}, {"name", "x"}})),
                 QStringLiteral("Неизвестный тип устройства|"));
        QCOMPARE(failureOf(m_factory->upsert({{"type", "laser"}, {"name", "x"}})),
                 QStringLiteral("Неизвестный тип устройства|"));
        QCOMPARE(failureOf(m_factory->remove("nope")), QStringLiteral("Устройство не найдено|"));
        QCOMPARE(m_factory->at(0), replaced);

        QSignalSpy removed(m_factory.get(), &QAbstractItemModel::rowsRemoved);
        QCOMPARE(failureOf(m_factory->remove(uuid)), QString());
        QCOMPARE(removed.size(), 1);
        QCOMPARE(m_factory->rowCount(), 0);
        QVERIFY(m_db->scalar("SELECT deleted_at FROM printer WHERE uuid = ?", {uuid}) > 0);
        QVERIFY(synced(uuid).last().value("deleted_at").toDouble() > 0);
        waitFor(m_factory->update());
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM printer"), 0);
    }

    // Each kind makes its own printer; a shared one (ESC/POS) belongs to no terminal user.
    void kinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("shared");
        QTest::newRow("pos") << "pos" << "Printing::SPosPrinter" << true;
        QTest::newRow("system") << "system" << "Printing::SystemPrinter" << false;
        QTest::newRow("zpl") << "zpl" << "Printing::ZplPrinter" << false;
        QTest::newRow("kkt") << "kkt" << "Printing::KktPrinter" << false;
    }
    void kinds()
    {
        QFETCH(QString, type);
        QFETCH(QString, className);
        QFETCH(bool, shared);
        IPrinterDevice *printer = waitFor(m_factory->upsert({{"type", type}, {"name", type}}));
        QVERIFY(printer);
        QCOMPARE(QString::fromLatin1(printer->metaObject()->className()), className);
        QCOMPARE(printer->terminal_user_id, shared ? 0 : kTerminalUser);
        QCOMPARE(m_db->rows("SELECT terminal_user_id IS NULL FROM printer"), QStringList{shared ? "1" : "0"});
        waitFor(m_factory->update());
        QCOMPARE(QString::fromLatin1(m_factory->at(0)->metaObject()->className()), className);
    }

    void roles()
    {
        FakePrinter *printer = adopt("p1", {{"type", "pos"}, {"name", "Касса"}, {"for_predcheck", true}});
        printer->m_actions = IPrinterDevice::CashDrawerAction;
        const QModelIndex row = m_factory->index(0);
        QCOMPARE(m_factory->data(row, PrintFactory::UuidRole), QVariant("p1"));
        QCOMPARE(m_factory->data(row, PrintFactory::TypeRole), QVariant("pos"));
        QCOMPARE(m_factory->data(row, PrintFactory::ActionsRole).toJsonObject(), (QJsonObject{{"cashdrawer", true}}));
        QCOMPARE(m_factory->roleNames().value(PrintFactory::JsonDataRole), QByteArray("jsonData"));
        QVERIFY(!m_factory->data(row, 999).isValid());
        QVERIFY(!m_factory->data(m_factory->index(1), PrintFactory::UuidRole).isValid());
        QVERIFY(!m_factory->at(-1));
        QVERIFY(!m_factory->at(1));
        QCOMPARE(m_factory->indexOf("p2"), -1);
    }

    // Two printers take a pre-bill: the print ends with the last report, true
    // only when both printed, whatever the order, also when one reports inside its own print.
    void twoPrinters_data()
    {
        QTest::addColumn<bool>("firstOk");
        QTest::addColumn<bool>("secondOk");
        QTest::addColumn<bool>("secondReportsFirst");
        QTest::addColumn<bool>("firstAtOnce");
        QTest::newRow("both printed") << true << true << false << false;
        QTest::newRow("both printed, reverse order") << true << true << true << false;
        QTest::newRow("first failed") << false << true << false << false;
        QTest::newRow("second failed, reported first") << true << false << true << false;
        QTest::newRow("first inside its print") << true << true << false << true;
        QTest::newRow("first failed inside its print") << false << true << false << true;
    }
    void twoPrinters()
    {
        QFETCH(bool, firstOk);
        QFETCH(bool, secondOk);
        QFETCH(bool, secondReportsFirst);
        QFETCH(bool, firstAtOnce);
        const QJsonObject prebills{{"for_predcheck", true}};
        FakePrinter *first = adopt("a", prebills, firstAtOnce ? FakePrinter::Reply::AtOnce : FakePrinter::Reply::Held);
        first->ok = firstOk;
        FakePrinter *second = adopt("b", prebills);
        adopt("c", {{"for_x_report", true}});
        const auto doc = document(Printing::PredCheck);
        QFuture<bool> printed = m_factory->printDocument(doc);
        QCOMPARE(first->printed.size(), 1);
        QCOMPARE(second->printed.size(), 1);
        QVERIFY(!printed.isFinished());
        if (secondReportsFirst) {
            second->report(secondOk);
            QVERIFY(!printed.isFinished());
            first->report(firstOk);
        } else {
            first->report(firstOk);
            QVERIFY(!printed.isFinished());
            second->report(secondOk);
        }
        QVERIFY(printed.isFinished());
        QCOMPARE(printed.result(), firstOk && secondOk);
        // A late report of a finished document changes nothing.
        Q_EMIT first->printingFinished(doc, false);
        QCOMPARE(printed.result(), firstOk && secondOk);
    }

    void kitchenTicketsByDepartment()
    {
        FakePrinter *hot = adopt("hot", {{"for_department", true}, {"dapartment_ids", QJsonArray{3, 5}}},
                                 FakePrinter::Reply::AtOnce);
        FakePrinter *none = adopt("none", {{"for_department", true}}, FakePrinter::Reply::AtOnce);
        FakePrinter *bills = adopt("bills", {{"for_predcheck", true}}, FakePrinter::Reply::AtOnce);
        QFuture<bool> printed = m_factory->printDocument(document(Printing::ManufactoryCheck, 5));
        QVERIFY(printed.isFinished() && printed.result());
        QCOMPARE(hot->printed.size(), 1);
        QCOMPARE(none->printed.size() + bills->printed.size(), 0);
        // Nobody takes department 7: false at once, nothing printed.
        printed = m_factory->printDocument(document(Printing::ManufactoryCheck, 7));
        QVERIFY(printed.isFinished());
        QVERIFY(!printed.result());
        QCOMPARE(hot->printed.size(), 1);
    }

    void noPrinterAndTestPage()
    {
        const auto page = document(Printing::Test);
        QCOMPARE(raisedCode([&] { m_factory->printDocument(page); }), 2);
        QVERIFY(!m_factory->canPrintDoc(page));

        FakePrinter *printer = adopt("p1", {}, FakePrinter::Reply::AtOnce);
        QCOMPARE(raisedCode([&] { m_factory->printDocument(QStringLiteral("p2"), page); }), 0);
        // No printer takes a test page, whatever its switches...
        QFuture<bool> routed = m_factory->printDocument(page);
        QVERIFY(routed.isFinished());
        QVERIFY(!routed.result());
        QCOMPARE(printer->printed.size(), 0);
        // ...but the one chosen by its uuid prints it.
        QFuture<bool> chosen = m_factory->printDocument(QStringLiteral("p1"), page);
        QVERIFY(chosen.isFinished());
        QVERIFY(chosen.result());
        QCOMPARE(printer->printed.size(), 1);
    }

    // A printer dropped with a document in flight counts failed for it at
    // once; its object stays until its running job has reported.
    void printerDroppedInFlight_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("reload") << "reload";
        QTest::newRow("replace") << "replace";
        QTest::newRow("remove") << "remove";
    }
    void printerDroppedInFlight()
    {
        QFETCH(QString, how);
        const QJsonObject prebills{{"type", "kkt"}, {"name", "p1"}, {"for_predcheck", true}};
        FakePrinter *dropped = adopt("p1", prebills);
        FakePrinter *other = adopt("p2", prebills, FakePrinter::Reply::AtOnce);
        QPointer<FakePrinter> alive(dropped);
        QFuture<bool> printed = m_factory->printDocument(document(Printing::PredCheck));
        QVERIFY(!printed.isFinished());
        QCOMPARE(other->printed.size(), 1);

        if (how == "reload")
            waitFor(m_factory->update());
        else if (how == "replace")
            QVERIFY(waitFor(m_factory->upsert({{"uuid", "p1"}, {"type", "kkt"}, {"name", "p1"}})));
        else
            waitFor(m_factory->remove("p1"));
        QVERIFY(printed.isFinished());
        QVERIFY(!printed.result());
        QVERIFY(!m_factory->getList().contains(dropped));

        // A deletion the drop asked for would be carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
        dropped->report(true);
        QTRY_VERIFY(!alive);
    }

    // A document printed again while its first print runs gets its own result.
    void samePrintTwice()
    {
        FakePrinter *printer = adopt("p1", {{"for_predcheck", true}});
        const auto doc = document(Printing::PredCheck);
        QFuture<bool> first = m_factory->printDocument(doc);
        QFuture<bool> second = m_factory->printDocument(doc);
        QCOMPARE(printer->printed.size(), 2);
        printer->report(true);
        QVERIFY(first.isFinished() && first.result());
        QVERIFY(!second.isFinished());
        printer->report(false);
        QVERIFY(second.isFinished());
        QVERIFY(!second.result());
    }

    // Routing asked from several pool threads at once runs on the registry's
    // thread: every printer is started there, every print ends with its own result.
    void routingFromPoolThreads()
    {
        const QJsonObject prebills{{"for_predcheck", true}};
        FakePrinter *atOnce = adopt("a", prebills, FakePrinter::Reply::AtOnce);
        FakePrinter *fromPool = adopt("b", prebills, FakePrinter::Reply::FromPool);
        FakePrinter *failing = adopt("c", {{"for_x_report", true}}, FakePrinter::Reply::FromPool);
        failing->ok = false;
        QList<QFuture<QFuture<bool>>> asked;
        QList<DocType> types;
        for (int i = 0; i < 16; ++i) {
            const DocType type = i % 4 == 3 ? Printing::XReport : Printing::PredCheck;
            types << type;
            PrintFactory *factory = m_factory.get();
            asked << QtConcurrent::run([factory, type] { return factory->printDocument(document(type)); });
        }
        for (int i = 0; i < asked.size(); ++i) {
            QTRY_VERIFY(asked[i].isFinished());
            QFuture<bool> printed = asked[i].result();
            QTRY_VERIFY(printed.isFinished());
            QCOMPARE(printed.result(), types[i] == Printing::PredCheck);
        }
        QCOMPARE(atOnce->printed.size(), 12);
        QCOMPARE(fromPool->printed.size(), 12);
        QCOMPARE(failing->printed.size(), 4);
        for (FakePrinter *printer : {atOnce, fromPool, failing}) {
            for (QThread *thread : std::as_const(printer->threads))
                QCOMPARE(thread, m_factory->thread());
        }
    }

    void errorRelay()
    {
        FakePrinter *printer = adopt("p1", {});
        printer->name = QStringLiteral("Бар");
        QSignalSpy errors(m_factory.get(), &PrintFactory::error);
        Q_EMIT printer->error(QStringLiteral("нет бумаги"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("\"Бар\" произошла ошибка: нет бумаги"));
    }
};

QTEST_MAIN(TestPrintFactory)
#include "tst_printfactory.moc"

#include "IntegratorStandin.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/docsInBox/egais/DocsInBoxEgaisApi.h"
#include "services/docsInBox/egais/DocsInBoxEgaisManager.h"
#include "services/logic/LogicService.h"
#include "support/EgaisFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using TestSupport::waitFor;

namespace {

const QString kToken = QStringLiteral("egais-token-3e71");
const QString kReceipt = QStringLiteral("r-1");
const QString kItem = QStringLiteral("i-1");

enum Call { Add, Change, Delete, Close, DeleteOrder, Return };

IntegratorStandin::Operation operationOf(Call call)
{
    static const IntegratorStandin::Operation operations[] = {
        IntegratorStandin::AddItem,    IntegratorStandin::ChangeItem,  IntegratorStandin::DeleteItem,
        IntegratorStandin::CloseOrder, IntegratorStandin::DeleteOrder, IntegratorStandin::ReturnOrder};
    return operations[call];
}

QString operationWord(Call call)
{
    static const QString words[] = {DocsInBoxOperation::ADD_ITEM,    DocsInBoxOperation::CHANGE_ITEM,
                                    DocsInBoxOperation::DELETE_ITEM, DocsInBoxOperation::CLOSE_ORDER,
                                    DocsInBoxOperation::DELETE_ORDER, DocsInBoxOperation::RETURN_ORDER};
    return words[call];
}

// A manager on a migrated point database, and the integrator stand-in.
struct Fixture
{
    TestSupport::MigratedPointDatabase db;
    AppEnv env;
    LogicService logic{&env};
    DocsInBoxEgaisManager manager{&env.docsInBoxModel, &env.receiptItemModel, &env.syncModel, &logic};
    IntegratorStandin integrator{kToken};

    // The outbox row of the call for the receipt's one item.
    static DocsInBox outboxRow(Call call)
    {
        DocsInBox outbox = EgaisFixtures::itemRow("row-1", operationWord(call), kReceipt,
                                                  QDateTime::currentMSecsSinceEpoch(), "dx-1", kItem, 10);
        outbox.body = call == Close ? QStringLiteral(R"({"receipt":{"identity":"id-1"}})")
                                    : QStringLiteral(R"({"nomenclatureId":"n","quantity":1})");
        return outbox;
    }
    // The receipt, its item as "pending|was", and the row.
    bool store(const DocsInBox &outbox)
    {
        return EgaisFixtures::addReceipt(db, kReceipt, 1) && EgaisFixtures::addItem(db, kItem, kReceipt, 100, 15000) &&
               db.exec("UPDATE receipt_item SET egais_status = 'pending', egais_description = 'was', updated_at = 1") &&
               EgaisFixtures::addRow(db, outbox);
    }
};

} // namespace

// One outbox row carried out against the integrator stand-in: what each
// operation records for each kind of answer.
class TestDocsInBoxEgaisManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // Operation × answer: the row's "is_send|status|answer", the receipt
    // item's "egais_status|egais_description" and whether it was queued, what
    // the call raises or answers. A closed port is code 0 with no body.
    void outcomes_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("status"); // 0: the integrator is a closed port
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("item"); // "" when the item is untouched
        QTest::addColumn<QString>("result"); // raised "message|description", or the close's url

        const auto text = [](int code) {
            static const QHash<int, QString> messages{{400, "Ошибка в запросе"}, {401, "Ошибка авторизации"},
                                                      {406, "Ошибка в бизнес-логике"},
                                                      {500, "Непредвиденная ошибка на сервере"},
                                                      {404, "Неизвестная ошибка"}, {0, "Неизвестная ошибка"}};
            const QString body = code == 0 ? QString() : QStringLiteral(R"({"code":%1,"message":"нет"})").arg(code);
            return messages.value(code) + body;
        };
        const auto raised = [](int code) {
            static const QHash<int, QString> messages{{400, "Ошибка в запросе"}, {401, "Ошибка авторизации"},
                                                      {406, "Ошибка в бизнес-логике"},
                                                      {500, "Непредвиденная ошибка на сервере"}};
            return messages.value(code) + QStringLiteral(R"(|{"code":%1,"message":"нет"})").arg(code);
        };
        const char *names[] = {"add", "change", "delete item", "close", "delete order", "return"};
        for (int call = Add; call <= Return; ++call) {
            const bool item = call <= Delete;
            const auto name = [&](const char *answer) {
                return QByteArray(names[call]) + ", " + answer;
            };
            // Accepted.
            const QString acceptedRow = call == Close ? QStringLiteral("1|success|{\"url\":\"http://slip/7\"}")
                                                      : QStringLiteral("1|success|");
            QTest::newRow(name("200")) << call << 200 << acceptedRow << (item ? "success|" : "")
                                       << (call == Close ? "http://slip/7" : "");
            // Final refusals.
            for (int code : {406, 400, 401, 500}) {
                const QString status = code == 406 ? "blocked" : "error";
                QTest::newRow(name(QByteArray::number(code)))
                    << call << code << "1|" + status + "|" + text(code) << (item ? status + "|" + text(code) : "")
                    << (call == Close ? raised(code) : "");
            }
            // Other codes: replayed later, except a return, whose every refusal is final.
            for (int code : {404, 0}) {
                QString row = "0|pending|";
                if (call == Return)
                    row = "1|error|" + text(code);
                else if (!item)
                    row += text(code);
                QTest::newRow(name(code ? "404" : "no answer")) << call << code << row << "" << "";
            }
        }
    }
    void outcomes()
    {
        QFETCH(int, call);
        QFETCH(int, status);
        QFETCH(QString, row);
        QFETCH(QString, item);
        QFETCH(QString, result);

        Fixture fixture;
        auto &db = fixture.db;
        auto &manager = fixture.manager;
        auto &integrator = fixture.integrator;
        QVERIFY(integrator.listen());
        if (status == 200 && call == Close)
            integrator.script(IntegratorStandin::CloseOrder, {HttpCoreAnswer::json(200, {{"url", "http://slip/7"}})});
        else if (status != 200)
            integrator.script(operationOf(Call(call)), {IntegratorStandin::refusal(status, "нет")});
        DocsInBoxEgaisApi api;
        api.init({kToken, "ZTOS", "1.1", "zt4", "4.5.0", "t"},
                 status == 0 ? QStringLiteral("http://127.0.0.1:1") : integrator.baseUrl());

        DocsInBox outbox = fixture.outboxRow(Call(call));
        QVERIFY(fixture.store(outbox));

        QFuture<QString> done = QtConcurrent::run([&]() -> QString {
            try {
                switch (Call(call)) {
                case Add: manager.addReceiptItem(&api, outbox); break;
                case Change: manager.changeReceiptItem(&api, outbox); break;
                case Delete: manager.deleteReceiptItem(&api, outbox); break;
                case Close: return manager.closeOrder(&api, outbox);
                case DeleteOrder: manager.deleteOrder(&api, outbox); break;
                case Return: manager.returnOrder(&api, outbox); break;
                }
            } catch (const AppException &e) {
                return e.message() + QLatin1Char('|') + e.description();
            }
            return QString();
        });
        QVERIFY(waitFor(done, 30000));
        QCOMPARE(done.result(), result);
        QCOMPARE(integrator.requests(operationOf(Call(call))).size(), status == 0 ? 0 : 1);
        QCOMPARE(db.rows("SELECT is_send || '|' || status || '|' || IFNULL(answer, '') FROM docs_in_box"),
                 QStringList{row});
        const QString itemState = db.rows("SELECT egais_status || '|' || IFNULL(egais_description, '') || '|' || "
                                          "(updated_at > 1) FROM receipt_item")
                                      .value(0);
        const QStringList queued = db.rows("SELECT name || '|' || entity_uuid FROM sync");
        if (item.isEmpty()) {
            QCOMPARE(itemState, QStringLiteral("pending|was|0"));
            QCOMPARE(queued, QStringList());
        } else {
            QCOMPARE(itemState, item + "|1");
            QCOMPARE(queued, QStringList{"receipt_item|" + kItem});
        }
    }

    // The receipt item cannot be read (its table is away for the call): the
    // item operation stops before the integrator takes it, and the row stays
    // unsent with the item as it was, never "success" beside a pending item.
    void itemLookupFailsBeforeTheCall_data()
    {
        QTest::addColumn<int>("call");
        QTest::newRow("add") << int(Add);
        QTest::newRow("change") << int(Change);
        QTest::newRow("delete item") << int(Delete);
    }
    void itemLookupFailsBeforeTheCall()
    {
        QFETCH(int, call);
        Fixture fixture;
        auto &db = fixture.db;
        auto &manager = fixture.manager;
        auto &integrator = fixture.integrator;
        QVERIFY(integrator.listen());
        DocsInBoxEgaisApi api;
        api.init({kToken, "ZTOS", "1.1", "zt4", "4.5.0", "t"}, integrator.baseUrl());
        DocsInBox outbox = fixture.outboxRow(Call(call));
        QVERIFY(fixture.store(outbox));
        QVERIFY(db.exec("ALTER TABLE receipt_item RENAME TO receipt_item_away"));

        QFuture<QString> done = QtConcurrent::run([&]() -> QString {
            try {
                if (Call(call) == Add)
                    manager.addReceiptItem(&api, outbox);
                else if (Call(call) == Change)
                    manager.changeReceiptItem(&api, outbox);
                else
                    manager.deleteReceiptItem(&api, outbox);
            } catch (const AppException &e) {
                return e.message();
            }
            return QStringLiteral("no failure");
        });
        QVERIFY(waitFor(done, 30000));
        QVERIFY(db.exec("ALTER TABLE receipt_item_away RENAME TO receipt_item"));
        QVERIFY2(done.result() != QLatin1String("no failure"), qPrintable(done.result()));
        QCOMPARE(integrator.requests(operationOf(Call(call))).size(), 0);
        QCOMPARE(db.rows("SELECT is_send || '|' || status FROM docs_in_box"), QStringList{"0|pending"});
        QCOMPARE(db.rows("SELECT egais_status || '|' || egais_description || '|' || updated_at FROM receipt_item"),
                 QStringList{"pending|was|1"});
        QCOMPARE(db.rows("SELECT name FROM sync"), QStringList());
    }
};

QTEST_MAIN(TestDocsInBoxEgaisManager)
#include "tst_docsinboxegaismanager.moc"

#include "IntegratorStandin.h"
#include "core/exceptions/DBException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "models/DocsInBoxModel.h"
#include "queries/DocsInBoxLogic.h"
#include "records/ReceiptItem.h"
#include "services/docsInBox/egais/DocsInBox.h"
#include "services/docsInBox/egais/DocsInBoxCommon.h"
#include "services/docsInBox/egais/DocsInBoxException.h"
#include "support/EgaisFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"
#include "db/AsyncSQLQuery.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using TestSupport::waitFor;

namespace {

template <typename T>
QString failureOf(QFuture<T> future)
{
    waitFor(future);
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            future.result();
    } catch (const AppException &e) {
        return e.message();
    }
    return QString();
}

QJsonObject object(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// The outbox row, its model, the item and close bodies, the item's EGAIS
// status and the slip download.
class TestDocsInBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // Empty answer and status, and a zero deletion time, are stored as NULL,
    // the other texts as empty texts; the millisecond times stay numbers.
    void rowNullRules()
    {
        TestSupport::MigratedPointDatabase db;
        DocsInBoxModel model;
        DocsInBox row = EgaisFixtures::row(QStringLiteral("row-1"), DocsInBoxOperation::DELETE_ORDER,
                                           QStringLiteral("r-1"), 1700000000000LL);
        row.status.clear();
        row.nomenclature_id = 0;
        QVERIFY(waitFor(model.insert(row)));

        QCOMPARE(db.rows(QStringLiteral(
                     "SELECT quote(answer) || ' ' || quote(status) || ' ' || quote(deleted_at) || ' ' || quote(body) "
                     "|| ' ' || quote(dxbx_item_uuid) || ' ' || quote(receipt_item_uuid) || ' ' || "
                     "quote(receipt_identity_uuid) || ' ' || quote(created_at) || ' ' || quote(is_send) "
                     "FROM docs_in_box")),
                 QStringList{QStringLiteral("NULL NULL NULL '' '' '' '' 1700000000000 0")});
        QFuture<DocsInBox> lookup = DocsInBoxLogic(QStringLiteral("row-1")).docsInBox();
        QVERIFY(waitFor(lookup));
        const DocsInBox read = lookup.result();
        QCOMPARE(read.toJson(), row.toJson());
        QCOMPARE(read.created_at, 1700000000000LL);
        QCOMPARE(read.deleted_at, 0LL);

        // The same uuid again replaces the row.
        row.is_send = true;
        row.status = ReceiptItemEgaisStatus::SUCCESS_STATUS;
        row.answer = QStringLiteral("{\"url\":\"x\"}");
        QVERIFY(waitFor(model.insert(QList<DocsInBox>{row})));
        QCOMPARE(db.rows(QStringLiteral("SELECT uuid || ' ' || is_send || ' ' || status FROM docs_in_box")),
                 QStringList{QStringLiteral("row-1 1 success")});
    }

    void json()
    {
        const QJsonObject empty = DocsInBox().toJson();
        QCOMPARE(empty.size(), 15);
        for (const char *time : {"created_at", "updated_at", "deleted_at"})
            QVERIFY(empty.value(QLatin1String(time)).isNull());
        QCOMPARE(empty.value(QStringLiteral("is_send")), QJsonValue(false));
        QCOMPARE(empty.value(QStringLiteral("body")), QJsonValue(QString()));
        QCOMPARE(empty.value(QStringLiteral("nomenclature_id")), QJsonValue(0));
        DocsInBox back;
        back.fromJson(empty);
        QCOMPARE(back.toJson(), empty);
        QVERIFY(!back.isValid());
        back.fromJson(QJsonObject());
        QCOMPARE(back.toJson(), empty);

        DocsInBox full = EgaisFixtures::itemRow(QStringLiteral("u"), DocsInBoxOperation::ADD_ITEM,
                                                QStringLiteral("r"), 1700000000123LL, QStringLiteral("d"),
                                                QStringLiteral("i"), 7, true);
        full.body = QStringLiteral("{\"quantity\":1}");
        full.answer = QStringLiteral("Ошибка в бизнес-логике{}");
        DocsInBox copy;
        copy.fromJson(full.toJson());
        QCOMPARE(copy.toJson(), full.toJson());
        QVERIFY(copy.isValid());
        QCOMPARE(full.toJson().value(QStringLiteral("body")), QJsonValue(full.body));
    }

    // Rows older than the given days go, one day when none is given; a
    // failing statement reaches the caller.
    void retentionAndFailures_data()
    {
        QTest::addColumn<bool>("withDays");
        QTest::newRow("one day given") << true;
        QTest::newRow("no argument") << false;
    }
    void retentionAndFailures()
    {
        QFETCH(bool, withDays);
        TestSupport::MigratedPointDatabase db;
        DocsInBoxModel model;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(waitFor(model.insert(QList<DocsInBox>{
            EgaisFixtures::row(QStringLiteral("fresh"), DocsInBoxOperation::ADD_ITEM, QStringLiteral("r"), now),
            EgaisFixtures::row(QStringLiteral("day-old"), DocsInBoxOperation::ADD_ITEM, QStringLiteral("r"),
                               now - 23 * 3600 * 1000LL),
            EgaisFixtures::row(QStringLiteral("stale"), DocsInBoxOperation::ADD_ITEM, QStringLiteral("r"),
                               now - 25 * 3600 * 1000LL)})));
        QVERIFY(waitFor(withDays ? model.removeOldEntity(1) : model.removeOldEntity()));
        QCOMPARE(db.rows(QStringLiteral("SELECT uuid FROM docs_in_box ORDER BY uuid")),
                 (QStringList{QStringLiteral("day-old"), QStringLiteral("fresh")}));

        QVERIFY(db.exec(QStringLiteral("DROP TABLE docs_in_box")));
        QVERIFY(!failureOf(withDays ? model.removeOldEntity(1) : model.removeOldEntity()).isEmpty());
        QVERIFY(!failureOf(model.insert(EgaisFixtures::row(QStringLiteral("x"), DocsInBoxOperation::ADD_ITEM,
                                                           QStringLiteral("r"), now)))
                     .isEmpty());
    }

    void itemBodies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("quantity");
        QTest::newRow("empty text") << "" << "" << 0 << 0.0 << 0;
        QTest::newRow("array") << "[1,2]" << "" << 0 << 0.0 << 0;
        QTest::newRow("empty object") << "{}" << "" << 0 << 0.0 << 0;
        QTest::newRow("price as text") << R"({"nomenclatureId":"n","price":"150.5","quantity":2})" << "n" << 0 << 0.0
                                       << 2;
        QTest::newRow("full") << R"({"nomenclatureId":"n-1","nomenclatureCode":42,"price":150.5,"quantity":2})"
                              << "n-1" << 42 << 150.5 << 2;
    }
    void itemBodies()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(int, code);
        QFETCH(double, price);
        QFETCH(int, quantity);
        const DxbxItem item = DocsInBoxCommon::bodyFromStr(text);
        QCOMPARE(item, (DxbxItem{id, code, price, quantity}));
        // The text form is compact and reads back the same.
        const QString written = DocsInBoxCommon::bodyToStr(item);
        QVERIFY(!written.contains(QLatin1Char(' ')) && !written.contains(QLatin1Char('\n')));
        QCOMPARE(object(written).keys(),
                 (QStringList{"nomenclatureCode", "nomenclatureId", "price", "quantity"}));
        QCOMPARE(DocsInBoxCommon::bodyFromStr(written), item);
    }

    void closeBody()
    {
        const QJsonObject empty = DocsInBoxCommon::createBodyForOrder(QStringLiteral("id-1"), 3, 12,
                                                                       QStringLiteral("Касса 1"), {});
        QCOMPARE(empty.value(QStringLiteral("items")).toArray(), QJsonArray());
        const QJsonObject receipt = empty.value(QStringLiteral("receipt")).toObject();
        QCOMPARE(receipt.value(QStringLiteral("identity")).toString(), QStringLiteral("id-1"));
        QCOMPARE(receipt.value(QStringLiteral("number")).toInt(), 12);
        QCOMPARE(receipt.value(QStringLiteral("shift")).toInt(), 3);
        QCOMPARE(receipt.value(QStringLiteral("cashMachine")).toString(), QStringLiteral("Касса 1"));
        const QDateTime date = QDateTime::fromString(receipt.value(QStringLiteral("date")).toString(),
                                                     QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QVERIFY(date.isValid());
        QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTime())) < 60);

        DocsInBox kept = EgaisFixtures::itemRow(QStringLiteral("a"), DocsInBoxOperation::ADD_ITEM, QStringLiteral("r"),
                                                1, QStringLiteral("dx-a"), QStringLiteral("i-a"), 1);
        kept.body = QStringLiteral(R"({"nomenclatureId":"n","price":301,"quantity":2,"extra":"x"})");
        DocsInBox noPrice = kept;
        noPrice.dxbx_item_uuid = QStringLiteral("dx-b");
        noPrice.body = QStringLiteral(R"({"nomenclatureId":"m"})");
        DocsInBox broken = kept;
        broken.dxbx_item_uuid = QStringLiteral("dx-c");
        broken.body = QStringLiteral("not json");
        const QJsonArray items =
            DocsInBoxCommon::createBodyForOrder(QStringLiteral("id"), 1, 1, QStringLiteral("K"), {kept, noPrice, broken})
                .value(QStringLiteral("items"))
                .toArray();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toObject(), (QJsonObject{{"nomenclatureId", "n"}, {"price", 301}, {"quantity", 2},
                                                      {"extra", "x"}, {"identity", "dx-a"}}));
        QCOMPARE(items.at(1).toObject(), (QJsonObject{{"nomenclatureId", "m"}, {"price", 0}, {"identity", "dx-b"}}));
        QCOMPARE(items.at(2).toObject(), (QJsonObject{{"price", 0}, {"identity", "dx-c"}}));
    }

    // The stored item takes the status and a time in seconds, and is queued
    // with them; the item handed in keeps its values.
    void itemStatus()
    {
        TestSupport::MigratedPointDatabase db;
        AppEnv env;
        QVERIFY(EgaisFixtures::addItem(db, QStringLiteral("i-1"), QStringLiteral("r-1"), 5, 15050));
        ReceiptItem stored;
        QFuture<void> done = QtConcurrent::run([&env, &stored] {
            stored = AsyncSQLQuery::selectHere<ReceiptItem>(QStringLiteral("SELECT * FROM receipt_item")).value(0);
            DocsInBoxCommon::updateItem(stored, &env.receiptItemModel, &env.syncModel,
                                        ReceiptItemEgaisStatus::BLOCKED_STATUS, QStringLiteral("Ошибка в бизнес-логике{}"));
        });
        QVERIFY(waitFor(done));
        QVERIFY(stored.egais_status.isEmpty());
        QCOMPARE(db.rows(QStringLiteral("SELECT egais_status || '|' || egais_description FROM receipt_item")),
                 QStringList{QStringLiteral("blocked|Ошибка в бизнес-логике{}")});
        const qint64 updated = db.scalar(QStringLiteral("SELECT updated_at FROM receipt_item"));
        QVERIFY(qAbs(updated - QDateTime::currentSecsSinceEpoch()) < 60);
        const QStringList queued = db.rows(QStringLiteral("SELECT body FROM sync WHERE name = 'receipt_item'"));
        QCOMPARE(queued.size(), 1);
        const QJsonObject body = object(queued.first());
        QCOMPARE(body.value(QStringLiteral("egais_status")).toString(), QStringLiteral("blocked"));
        QCOMPARE(body.value(QStringLiteral("uuid")).toString(), QStringLiteral("i-1"));
    }

    void exceptionMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << 200 << "Нет ошибок";
        QTest::newRow("400") << 400 << "Ошибка в запросе";
        QTest::newRow("401") << 401 << "Ошибка авторизации";
        QTest::newRow("406") << 406 << "Ошибка в бизнес-логике";
        QTest::newRow("500") << 500 << "Непредвиденная ошибка на сервере";
        QTest::newRow("1000") << 1000 << "Неправильный запрос к ЕГАИС";
        QTest::newRow("0") << 0 << "Неизвестная ошибка";
        QTest::newRow("204") << 204 << "Неизвестная ошибка";
    }
    void exceptionMessages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        const DocsInBoxException refusal(code, QStringLiteral("{\"a\":1}"));
        QCOMPARE(refusal.message(), message);
        QCOMPARE(refusal.description(), QStringLiteral("{\"a\":1}"));
        // It travels through a future and comes out whole.
        QPromise<void> promise;
        promise.start();
        promise.setException(refusal);
        promise.finish();
        try {
            promise.future().waitForFinished();
            QFAIL("no failure");
        } catch (const DocsInBoxException &e) {
            QCOMPARE(e.code(), code);
        }
    }

    // Only http and https pages are fetched; their text comes back unchanged.
    void slipDownload_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("http page") << "" << true;
        QTest::newRow("file") << "file:///etc/hostname" << false;
        QTest::newRow("resource") << "qrc:/main.qml" << false;
        QTest::newRow("data") << "data:text/html,<p>x</p>" << false;
        QTest::newRow("no scheme") << "/etc/hostname" << false;
    }
    void slipDownload()
    {
        QFETCH(QString, url);
        QFETCH(bool, fetched);
        IntegratorStandin integrator(QStringLiteral("t"));
        QVERIFY(integrator.listen());
        const QString address = url.isEmpty() ? integrator.baseUrl() + QStringLiteral("/slip/abc") : url;
        QFuture<QString> page = DocsInBoxCommon::getHtmlReceiptFromUrl(address);
        if (fetched) {
            QVERIFY(waitFor(page));
            QCOMPARE(page.result(), QString::fromUtf8(IntegratorStandin::slipPage(QStringLiteral("abc"))));
        } else {
            QVERIFY(!failureOf(page).isEmpty());
        }
        QCOMPARE(integrator.requests(IntegratorStandin::Slip).size(), fetched ? 1 : 0);
    }
};

QTEST_MAIN(TestDocsInBox)
#include "tst_docsinbox.moc"

#include "repositories/DeviceRepo.h"
#include "services/acquiring/AcquiringException.h"
#include "services/acquiring/AcquiringOperation.h"
#include "services/acquiring/AcquiringResponse.h"
#include "support/MigratedPointDatabase.h"
#include "support/ScriptedAcquiringDevice.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QTest>

using TestSupport::ScriptedAcquiringDevice;

class TestAcquiringRecord : public QObject
{
    Q_OBJECT

private:
    static std::unique_ptr<ScriptedAcquiringDevice> device(int actions = 0)
    {
        auto d = std::make_unique<ScriptedAcquiringDevice>(
            QJsonObject{{"type", "yapay"}, {"name", "Касса 1"}, {"legal_entity_id", 0}, {"payment_type_id", 4}}, actions);
        d->uuid = QStringLiteral("0b9c4d1e-0000-4000-8000-000000000001");
        d->data = QJsonObject{{"api_key", "k"}};
        d->created_at = 1700000000;
        d->updated_at = 1700000100;
        return d;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void constructorReadsOnlyTheBaseKeys()
    {
        const ScriptedAcquiringDevice d(QJsonObject{{"type", "sber"}, {"name", "T"}, {"legal_entity_id", 5},
                                                    {"payment_type_id", 7}, {"uuid", "u"}, {"ip", "1.2.3.4"},
                                                    {"created_at", 9}, {"terminal_user_id", 3}});
        QCOMPARE(d.type, "sber");
        QCOMPARE(d.name, "T");
        QCOMPARE(d.legal_entity_id, 5);
        QCOMPARE(d.payment_type_id, 7);
        QVERIFY(d.uuid.isEmpty());
        QVERIFY(!d.isValid());
        QCOMPARE(d.terminal_user_id, 0);
        QCOMPARE(d.created_at, 0);
        QVERIFY(d.data.isEmpty());
    }

    void rowBindsTenValuesWithNullForAbsentUserAndDeletion()
    {
        auto d = device();
        d->name = QStringLiteral("O'Brien");
        const QVariantList row = d->toRow();
        QCOMPARE(d->columns(),
                 QStringList({"uuid", "terminal_user_id", "name", "type", "data", "legal_entity_id", "payment_type_id",
                              "created_at", "updated_at", "deleted_at"}));
        QCOMPARE(row.size(), 10);
        QVERIFY(row.at(1).isNull());
        QCOMPARE(row.at(2).toString(), "O'Brien");
        QCOMPARE(row.at(4).toString(), QString::fromUtf8(QJsonDocument(d->data).toJson(QJsonDocument::Indented)));
        QVERIFY(!row.at(5).isNull());
        QCOMPARE(row.at(5).toInt(), 0);
        QCOMPARE(row.at(6).toInt(), 4);
        QVERIFY(row.at(9).isNull());

        d->terminal_user_id = 5;
        d->deleted_at = 1700000200;
        QCOMPARE(d->toRow().at(1).toInt(), 5);
        QCOMPARE(d->toRow().at(9).toLongLong(), 1700000200);
    }

    void jsonWritesDataAsIndentedText()
    {
        auto d = device();
        d->data = {};
        QJsonObject json = d->toJson();
        QCOMPARE(json.size(), 10);
        QVERIFY(json.value("terminal_user_id").isNull());
        QVERIFY(json.value("deleted_at").isNull());
        QVERIFY(json.value("data").isString());
        QCOMPARE(json.value("data").toString(), QString::fromUtf8(QJsonDocument(QJsonObject()).toJson(QJsonDocument::Indented)));
        QCOMPARE(json.value("legal_entity_id"), QJsonValue(0));

        d->terminal_user_id = 5;
        QCOMPARE(d->toJson().value("terminal_user_id"), QJsonValue(5));

        // fromJson takes data only as an object.
        ScriptedAcquiringDevice back;
        back.fromJson(json);
        QCOMPARE(back.uuid, d->uuid);
        QCOMPARE(back.created_at, d->created_at);
        QVERIFY(back.data.isEmpty());
        json.insert("data", QJsonObject{{"token", "t"}});
        back.fromJson(json);
        QCOMPARE(back.data.value("token").toString(), "t");
    }

    void rowRoundTripsThroughTheTable_data()
    {
        QTest::addColumn<QVariant>("storedData");
        QTest::addColumn<QJsonObject>("expectedData");
        QTest::newRow("object") << QVariant() << QJsonObject{{"api_key", "k"}};
        QTest::newRow("array") << QVariant(QStringLiteral("[1, 2]")) << QJsonObject();
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << QJsonObject();
        QTest::newRow("not json") << QVariant(QStringLiteral("{oops")) << QJsonObject();
    }

    void rowRoundTripsThroughTheTable()
    {
        QFETCH(QVariant, storedData);
        QFETCH(QJsonObject, expectedData);
        TestSupport::MigratedPointDatabase db;
        QVERIFY(db.isValid());
        auto d = device();
        d->name = QStringLiteral("O'Brien");
        QList<const IAcquiringDevice *> list{d.get()};
        auto insert = DeviceRepo::asyncInsert(list);
        QVERIFY(TestSupport::waitFor(insert));
        QVERIFY(!insert.isCanceled());
        if (storedData.isValid())
            QVERIFY(db.exec("UPDATE acquiring SET data = ?", {storedData}));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM acquiring WHERE terminal_user_id IS NULL AND deleted_at IS NULL "
                           "AND legal_entity_id = 0"),
                 1);

        QSqlQuery query(db.db());
        QVERIFY(query.exec("SELECT * FROM acquiring"));
        QVERIFY(query.next());
        ScriptedAcquiringDevice back;
        back.fromRow(query);
        QCOMPARE(back.uuid, d->uuid);
        QCOMPARE(back.name, "O'Brien");
        QCOMPARE(back.type, "yapay");
        QCOMPARE(back.payment_type_id, 4);
        QCOMPARE(back.terminal_user_id, 0);
        QCOMPARE(back.created_at, 1700000000);
        QCOMPARE(back.updated_at, 1700000100);
        QCOMPARE(back.deleted_at, 0);
        QCOMPARE(back.data, expectedData);
    }

    void jsonActions_data()
    {
        QTest::addColumn<int>("actions");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("none") << 0 << QJsonObject();
        QTest::newRow("compare") << 1 << QJsonObject{{"compare", true}};
        QTest::newRow("other bit") << 2 << QJsonObject{{"compare", false}};
    }

    void jsonActions()
    {
        QFETCH(int, actions);
        QFETCH(QJsonObject, expected);
        QCOMPARE(device(actions)->jsonActions(), expected);
    }

    void responseReadsTypedKeysOnly()
    {
        const AcquiringResponse r(QJsonObject{{"result", true}, {"print_lines", "a\nb"}, {"transactionId", "T1"}});
        QVERIFY(r.getResult());
        QCOMPARE(r.getPrintLines(), "a\nb");
        QCOMPARE(r.getTransactionId(), "T1");
        QCOMPARE(r.getErrorCode(), 0);
        QCOMPARE(r.getTransactionSum(), 0.0);
        QVERIFY(r.getMessage().isEmpty());
        QVERIFY(r.getOperationUuid().isEmpty());
        QVERIFY(!r.getStatus());

        const AcquiringResponse typed(QJsonObject{{"errorCode", "12"}, {"status", true}, {"message", 5},
                                                  {"operation", AcquiringOperation::REFUND}, {"terminal_id", "001"},
                                                  {"transactionSum", 15.5}, {"errorString", "no"}});
        QCOMPARE(typed.getErrorCode(), 0);
        QVERIFY(!typed.getStatus());
        QVERIFY(typed.getMessage().isEmpty());
        QCOMPARE(typed.getTaskName(), "refund");
        QCOMPARE(typed.getTerminalId(), "001");
        QCOMPARE(typed.getTransactionSum(), 15.5);
        QCOMPARE(typed.getErrorMessage(), "no");
        QVERIFY(AcquiringResponse(QJsonObject{{"status", 2}}).getStatus());
        QVERIFY(!AcquiringResponse(QJsonObject{{"status", 0}}).getStatus());
        QCOMPARE(AcquiringResponse(QJsonObject{{"errorCode", -94}}).getErrorCode(), -94);
    }

    void exceptionTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");
        QTest::newRow("-100") << -100 << "Терминал не подключен" << "Проверьте подключение";
        QTest::newRow("-99") << -99 << "Терминал занят" << "Неизвестная ошибка";
        QTest::newRow("-98") << -98 << "Оплата не прошла" << "Проверьте баланс";
        QTest::newRow("-97") << -97 << "Неизвестная ошибка эквайринга" << "Неизвестная ошибка";
        QTest::newRow("-96") << -96 << "Настройки эквайринга не найдены" << "Неизвестная ошибка";
        QTest::newRow("-95") << -95 << "Операция отменена" << "Неизвестная ошибка";
        QTest::newRow("-94") << -94 << "Неизвестная ошибка эквайринга" << "Неизвестная ошибка";
        QTest::newRow("-93") << -93 << "Операция не поддерживается" << "Неизвестная ошибка";
        QTest::newRow("outside") << 7 << "Неизвестная ошибка эквайринга" << "Неизвестная ошибка";
    }

    void exceptionTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, description);
        const AcquiringException e(static_cast<AcquiringError>(code));
        QCOMPARE(e.message(), message);
        QCOMPARE(e.description(), description);
    }

    void exceptionKeepsItsCodeThroughAFuture()
    {
        std::unique_ptr<AcquiringException> copy(AcquiringException(ReceiveTimeout).clone());
        QCOMPARE(copy->code(), ReceiveTimeout);
        QFuture<int> failed = QtConcurrent::run([]() -> int { throw AcquiringException(TerminalNotConnected); });
        try {
            failed.waitForFinished();
            QFAIL("no exception");
        } catch (const AcquiringException &e) {
            QCOMPARE(e.code(), TerminalNotConnected);
        }
    }
};

QTEST_MAIN(TestAcquiringRecord)
#include "tst_acquiringrecord.moc"

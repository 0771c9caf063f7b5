#include "BackofficeStore.h"
#include "DemoPoint.h"
#include "env/configs/CommonConfig.h"
#include "records/PinDigest.h"
#include "support/BackofficeProgram.h"
#include "support/BuildPaths.h"
#include "support/TerminalEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The real terminal, started with the demo switch against the demo back-office
// program: it logs in to "demo" by itself and its first exchange writes the
// demo point into its point.db, PINs as digests.
class TestDemoExchange : public QObject
{
    Q_OBJECT

    // The rows of one query on a connection opened for this read alone, so
    // the terminal's writes are never held up; empty while the file or the
    // table is not there yet.
    static QList<QStringList> read(const QString &file, const QString &sql)
    {
        QList<QStringList> rows;
        const QString name = QStringLiteral("demo-exchange-read");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
            if (QFile::exists(file) && db.open()) {
                QSqlQuery query(db);
                if (query.exec(sql)) {
                    while (query.next()) {
                        QStringList row;
                        for (int i = 0; i < query.record().count(); ++i)
                            row << query.value(i).toString();
                        rows << row;
                    }
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    static QStringList column(const QJsonArray &rows, const QString &name)
    {
        QStringList values;
        for (const QJsonValue &row : rows)
            values << row.toObject().value(name).toVariant().toString();
        return values;
    }

    static QStringList firstColumn(const QList<QStringList> &rows)
    {
        QStringList values;
        for (const QStringList &row : rows)
            values << row.value(0);
        return values;
    }

private Q_SLOTS:
    // The demo sends what a real point's back office sends: the phone field's
    // countries, Russia first; each dish's food value; a stop list that the
    // point's own staff make, empty at the start.
    void theDemoIsAPointsOwnData()
    {
        BackofficeStore store;
        DemoPoint::seed(store, 1700000000);
        const auto common = store.row(QStringLiteral("config"), QStringLiteral("key:common"));
        QVERIFY(common);
        const CommonConfig config(QJsonDocument::fromJson(common->value("value").toString().toUtf8()).object());
        QCOMPARE(column(config.available_phone_countries, QStringLiteral("code")),
                 (QStringList{"+7", "+374", "+375"}));
        QCOMPARE(column(config.available_phone_countries, QStringLiteral("country")), (QStringList{"ru", "am", "by"}));

        for (const QJsonValue &value : store.rows(QStringLiteral("menu"))) {
            const QJsonObject dish = value.toObject();
            QVERIFY2(!dish.value("is_stopped").toBool(), qPrintable(dish.value("name").toString()));
            // A dish at the price agreed with the guest has no card of its own.
            if (dish.value("is_free_price").toBool())
                continue;
            QVERIFY2(dish.value("kilocalories").toDouble() > 0, qPrintable(dish.value("name").toString()));
            QVERIFY2(dish.value("protein").toDouble() + dish.value("fat").toDouble() + dish.value("carbohydrate").toDouble() > 0,
                     qPrintable(dish.value("name").toString()));
        }
    }

    void firstExchangeFillsThePoint()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));

        // The run command moves the point's broker with ZT4_MQTT_PORT; the point's settings follow it.
        // Only a registered terminal gets a token: this one registers its device first, as the run does.
        const QString registered = home.path() + QStringLiteral("/terminals");
        QProcess enrollment;
        enrollment.setProcessEnvironment(TestSupport::terminalEnvironment(home.path()));
        enrollment.start(BuildPaths::appBinary(), {QStringLiteral("--enrollment"), registered});
        QVERIFY(enrollment.waitForFinished(30000));
        QCOMPARE(enrollment.exitCode(), 0);

        QProcessEnvironment officeEnv = QProcessEnvironment::systemEnvironment();
        officeEnv.insert(QStringLiteral("ZT4_MQTT_PORT"), QStringLiteral("18931"));
        // The run command's card terminals: one per legal entity (none listens here; nothing is paid).
        TestSupport::BackofficeSim backoffice;
        QVERIFY(backoffice.start({QStringLiteral("--sber-port"), QStringLiteral("18888"), QStringLiteral("--terminals"), registered},
                                 officeEnv));
        const QString port = backoffice.port();

        QProcess terminal;
        QProcessEnvironment terminalEnv = TestSupport::terminalEnvironment(home.path());
        // The run command's printer stand-in; nothing is printed here.
        terminalEnv.insert(QStringLiteral("ZT4_DEMO_PRINTER"), QStringLiteral("127.0.0.1:19100"));
        terminal.setProcessEnvironment(terminalEnv);
        terminal.start(BuildPaths::appBinary(),
                       {QStringLiteral("--demo-registers"), QStringLiteral("--host"), QStringLiteral("127.0.0.1:") + port,
                        QStringLiteral("--use-http")});
        QVERIFY(terminal.waitForStarted());
        const auto quit = qScopeGuard([&terminal] {
            terminal.terminate();
            if (!terminal.waitForFinished(20000)) {
                terminal.kill();
                terminal.waitForFinished();
            }
        });

        const QString file = home.path() + QStringLiteral("/data/Zentor/Zentor Terminal V4/point.db");
        BackofficeStore expected;
        DemoPoint::seed(expected, 0);
        const int dishes = expected.rowCount(QStringLiteral("menu"));
        const int users = expected.rowCount(QStringLiteral("user_general"));
        const QString filled = QStringLiteral("SELECT (SELECT COUNT(*) FROM menu), (SELECT COUNT(*) FROM user_general)");
        QTRY_VERIFY2_WITH_TIMEOUT(read(file, filled) == (QList<QStringList>{{QString::number(dishes), QString::number(users)}}),
                                  qPrintable(QString::fromUtf8(terminal.readAllStandardError().right(3000))), 90000);
        const QByteArray printed = backoffice.printed();
        QVERIFY2(printed.contains("POST /terminal/v1/oauth/token"), printed.constData());
        QVERIFY2(printed.contains("POST /terminal/v1/sync-db"), printed.constData());

        QCOMPARE(firstColumn(read(file, QStringLiteral("SELECT name FROM menu ORDER BY id"))),
                 column(expected.rows(QStringLiteral("menu")), QStringLiteral("name")));
        QCOMPARE(firstColumn(read(file, QStringLiteral("SELECT price FROM menu ORDER BY id"))),
                 column(expected.rows(QStringLiteral("menu")), QStringLiteral("price")));
        QCOMPARE(firstColumn(read(file, QStringLiteral("SELECT name FROM hall ORDER BY id"))),
                 column(expected.rows(QStringLiteral("hall")), QStringLiteral("name")));
        QCOMPARE(firstColumn(read(file, QStringLiteral("SELECT hall_id || ':' || name FROM `table` ORDER BY id"))).size(),
                 expected.rowCount(QStringLiteral("table")));
        QCOMPARE(firstColumn(read(file, QStringLiteral("SELECT hall_id FROM `table` ORDER BY id"))),
                 column(expected.rows(QStringLiteral("table")), QStringLiteral("hall_id")));
        QCOMPARE(firstColumn(read(file, QStringLiteral("SELECT type FROM payment_type ORDER BY id"))),
                 column(expected.rows(QStringLiteral("payment_type")), QStringLiteral("type")));

        // The warehouse page's taps and keg, an empty stop list and the burger's sizes and toppings.
        const QString demo = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM tap), (SELECT COUNT(*) FROM keg WHERE tap_id IS NOT NULL),"
            " (SELECT COUNT(*) FROM menu WHERE is_stopped = 1), (SELECT COUNT(*) FROM recipe),"
            " (SELECT COUNT(*) FROM recipe_change_to), (SELECT COUNT(*) FROM recipe_change_group_rule)");
        const QStringList sent{QString::number(expected.rowCount(QStringLiteral("tap"))),
                               QString::number(expected.rowCount(QStringLiteral("keg"))), QStringLiteral("0"),
                               QString::number(expected.rowCount(QStringLiteral("recipe"))),
                               QString::number(expected.rowCount(QStringLiteral("recipe_change_to"))),
                               QString::number(expected.rowCount(QStringLiteral("recipe_change_group_rule")))};
        QTRY_COMPARE_WITH_TIMEOUT(read(file, demo), QList<QStringList>{sent}, 30000);
        QCOMPARE(sent, (QStringList{"2", "1", "0", "2", "2", "1"}));
        // One dish carries a marking code: the menu page asks for its scan.
        QCOMPARE(read(file, QStringLiteral("SELECT m.name, po.system_code FROM menu m JOIN kkt_payment_object po "
                                           "ON po.id = m.kkt_payment_object_id WHERE po.system_code IN ('31', '33')")),
                 (QList<QStringList>{{QStringLiteral("Пиво бутылочное"), QStringLiteral("31")}}));

        // The bar's register is shared by the point: no terminal user, loaded by every terminal.
        QCOMPARE(firstColumn(read(file, QStringLiteral("SELECT name FROM legal_entity ORDER BY id"))),
                 column(expected.rows(QStringLiteral("legal_entity")), QStringLiteral("name")));
        QCOMPARE(read(file, QStringLiteral("SELECT type, legal_entity_id, terminal_user_id IS NULL FROM kkt WHERE type = 'kassatka'")),
                 (QList<QStringList>{{QStringLiteral("kassatka"), QString::number(DemoPoint::barLegalEntityId),
                                      QStringLiteral("1")}}));

        // PINs arrive in clear and are stored as their digests.
        const QList<QStringList> stored = read(file, QStringLiteral("SELECT id, pin FROM user_general ORDER BY id"));
        const QStringList pins = column(expected.rows(QStringLiteral("user_general")), QStringLiteral("pin"));
        QCOMPARE(stored.size(), pins.size());
        for (int i = 0; i < stored.size(); ++i) {
            QVERIFY2(stored.at(i).at(1) != pins.at(i), qPrintable(stored.at(i).at(1)));
            QVERIFY2(PinDigest::matches(pins.at(i), stored.at(i).at(1)), qPrintable(stored.at(i).at(1)));
        }

        // The point's exchange settings came with it.
        const QList<QStringList> sync = read(file, QStringLiteral("SELECT value FROM config WHERE key = 'sync-config'"));
        QCOMPARE(sync.size(), 1);
        QVERIFY2(sync.first().first().contains(QStringLiteral("\"http_sync_ms\":%1").arg(DemoPoint::httpSyncMs)),
                 qPrintable(sync.first().first()));
        // Dishes are sent to work at the demo point.
        const QList<QStringList> point = read(file, QStringLiteral("SELECT value FROM config WHERE key = 'point'"));
        QCOMPARE(point.size(), 1);
        QVERIFY2(point.first().first().contains(QStringLiteral("\"is_send_to_work\":true")), qPrintable(point.first().first()));
        const QList<QStringList> mqtt = read(file, QStringLiteral("SELECT value FROM config WHERE key = 'mqtt-config'"));
        QCOMPARE(mqtt.size(), 1);
        QVERIFY2(mqtt.first().first().contains(QStringLiteral("\"port\":18931")), qPrintable(mqtt.first().first()));
        // Remote support names the run command's relay.
        const QList<QStringList> remote =
            read(file, QStringLiteral("SELECT value FROM config WHERE key = 'remote-control-config'"));
        QCOMPARE(remote.size(), 1);
        QVERIFY2(remote.first().first().contains(QStringLiteral("\"host\":\"http://127.0.0.1:%1\"").arg(DemoPoint::relayPort)),
                 qPrintable(remote.first().first()));

        // Out of the box: both legal entities check marking codes online and at the local module,
        // pay by card on the Sber stand-in, and the demo printer prints the kitchen's and the bar's tickets.
        const QString both = QStringLiteral("[\"1\",\"2\"]");
        const QString entitiesOf = QStringLiteral("SELECT (SELECT json_group_array(j.key) FROM json_each(c.value) j) "
                                                  "FROM config c WHERE c.key = '%1'");
        QTRY_COMPARE_WITH_TIMEOUT(firstColumn(read(file, entitiesOf.arg(QStringLiteral("markcode-online-config")))),
                                  QStringList{both}, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(firstColumn(read(file, entitiesOf.arg(QStringLiteral("markcode-offline-config")))),
                                  QStringList{both}, 30000);
        QCOMPARE(read(file, QStringLiteral("SELECT type, legal_entity_id, payment_type_id, json_extract(data, '$.ip_port') "
                                           "FROM acquiring ORDER BY legal_entity_id")),
                 (QList<QStringList>{{"sber", "1", "2", "18888"}, {"sber", "2", "2", "18888"}}));
        QTRY_COMPARE_WITH_TIMEOUT(read(file, QStringLiteral("SELECT json_extract(data, '$.dapartment_ids') FROM printer")),
                                  QList<QStringList>{{QStringLiteral("[1,2]")}}, 30000);
        // The finance page has a category to take cash out by and one to put it in by.
        QCOMPARE(read(file, QStringLiteral("SELECT name, allow_expense, allow_replenishment FROM finance_category "
                                           "WHERE allow_in_terminal = 1 ORDER BY id")),
                 (QList<QStringList>{{QStringLiteral("Хозяйственные расходы"), "1", "0"}, {QStringLiteral("Размен"), "0", "1"}}));
        // The simulated registers report a serial number, kept in their rows.
        QTRY_COMPARE_WITH_TIMEOUT(read(file, QStringLiteral("SELECT COUNT(*) FROM kkt WHERE type = 'atol' AND length(serial_number) = 16")),
                                  QList<QStringList>{{QStringLiteral("1")}}, 30000);
        QCOMPARE(terminal.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestDemoExchange)
#include "tst_demoexchange.moc"

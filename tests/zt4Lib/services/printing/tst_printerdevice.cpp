#include "repositories/DeviceRepo.h"
#include "services/printing/IPrinterDevice.h"
#include "services/printing/PrintingException.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using TestSupport::MigratedPointDatabase;

namespace {

class BareDocument : public Printing::AbstractPrintableDocument
{
public:
    BareDocument(Printing::DocType type, qint32 department)
        : AbstractPrintableDocument(type, nullptr)
    {
        setDepartmentId(department);
    }
    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
};

class BarePrinter : public Printing::IPrinterDevice
{
public:
    using IPrinterDevice::IPrinterDevice;
    Actions actions() const override { return data.value("is_have_cashdraw").toBool() ? CashDrawerAction : NoAction; }
    void print(QSharedPointer<Printing::AbstractPrintableDocument> doc) override { emit printingFinished(doc, true); }
};

// The documents every routing case is asked about, as "type" or "type@department".
const QList<QPair<QString, QSharedPointer<Printing::AbstractPrintableDocument>>> &probes()
{
    static const QList<QPair<QString, QSharedPointer<Printing::AbstractPrintableDocument>>> all{
        {"2", QSharedPointer<BareDocument>::create(Printing::PredCheck, 0)},
        {"4@0", QSharedPointer<BareDocument>::create(Printing::ManufactoryCheck, 0)},
        {"4@5", QSharedPointer<BareDocument>::create(Printing::ManufactoryCheck, 5)},
        {"4@7", QSharedPointer<BareDocument>::create(Printing::ManufactoryCheck, 7)},
        {"8", QSharedPointer<BareDocument>::create(Printing::XReport, 0)},
        {"16", QSharedPointer<BareDocument>::create(Printing::AcquiringSlip, 0)},
        {"128", QSharedPointer<BareDocument>::create(Printing::FakeFiscal, 0)},
        {"129", QSharedPointer<BareDocument>::create(Printing::EgaisReceipt, 0)},
        {"255", QSharedPointer<BareDocument>::create(Printing::Test, 0)},
    };
    return all;
}

QString indented(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace

// The printer base: which documents its settings let it take, its row and
// JSON forms, and the printing error texts.
class TestPrinterDevice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void routing_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QList<qint32>>("departments");

        QTest::newRow("no flags") << QJsonObject{} << QStringList{} << QList<qint32>{};
        QTest::newRow("pre-bill and X report")
            << QJsonObject{{"for_predcheck", true}, {"for_x_report", true}} << QStringList{"2", "8"} << QList<qint32>{};
        QTest::newRow("card slips") << QJsonObject{{"for_acquring", true}} << QStringList{"16"} << QList<qint32>{};
        // 129 is 128 plus bit 0, which every mask holds: either flag takes both.
        QTest::newRow("receipt copies alone")
            << QJsonObject{{"for_fake_fiscal", true}} << QStringList{"128", "129"} << QList<qint32>{};
        QTest::newRow("EGAIS alone") << QJsonObject{{"for_egais", true}} << QStringList{"128", "129"} << QList<qint32>{};
        QTest::newRow("departments 3 and 5")
            << QJsonObject{{"for_department", true}, {"dapartment_ids", QJsonArray{3, 5, 5}}} << QStringList{"4@5"}
            << QList<qint32>{3, 5};
        QTest::newRow("kitchen without a list") << QJsonObject{{"for_department", true}} << QStringList{} << QList<qint32>{};
        QTest::newRow("list without the kitchen flag")
            << QJsonObject{{"dapartment_ids", QJsonArray{3, 5}}} << QStringList{} << QList<qint32>{};
        QTest::newRow("a text id counts as department 0")
            << QJsonObject{{"for_department", true}, {"dapartment_ids", QJsonArray{"4", 5}}} << QStringList{"4@0", "4@5"}
            << QList<qint32>{0, 5};
        QTest::newRow("flags that are not bools")
            << QJsonObject{{"for_predcheck", "true"}, {"for_x_report", 1}, {"for_acquring", QJsonValue()}} << QStringList{}
            << QList<qint32>{};
        // Nothing takes the test page: it prints only on a chosen printer.
        QTest::newRow("every flag")
            << QJsonObject{{"for_predcheck", true}, {"for_department", true}, {"dapartment_ids", QJsonArray{5, 7}},
                           {"for_x_report", true}, {"for_acquring", true}, {"for_fake_fiscal", true}, {"for_egais", true}}
            << QStringList{"2", "4@5", "4@7", "8", "16", "128", "129"} << QList<qint32>{5, 7};
    }
    void routing()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(QStringList, taken);
        QFETCH(QList<qint32>, departments);

        const BarePrinter printer(settings);
        QStringList got;
        for (const auto &[label, doc] : probes()) {
            if (printer.canHandleDocument(doc))
                got << label;
        }
        QCOMPARE(got, taken);
        QList<qint32> ids = printer.departments().values();
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, departments);
        QVERIFY(!printer.canHandleDocument({}));
    }

    // The mask can be replaced or widened after construction; bit 0 goes with a replacement.
    void maskEdits()
    {
        BarePrinter printer(QJsonObject{{"for_predcheck", true}});
        printer.setDocType(Printing::XReport);
        QVERIFY(printer.docTypeBitCheck(Printing::XReport));
        QVERIFY(!printer.docTypeBitCheck(Printing::PredCheck));
        QVERIFY(!printer.docTypeBitCheck(Printing::EgaisReceipt));
        printer.addDocType(QFlags<Printing::DocType>(Printing::FakeFiscal) | Printing::AcquiringSlip);
        QVERIFY(printer.docTypeBitCheck(Printing::FakeFiscal));
        QVERIFY(printer.docTypeBitCheck(Printing::AcquiringSlip));
        QVERIFY(printer.docTypeBitCheck(Printing::EgaisReceipt) == false);
    }

    void settingsFromConstructor()
    {
        const QJsonObject settings{{"type", "pos"}, {"name", "Бар"}, {"ip_port", 9100}};
        const BarePrinter printer(settings);
        QCOMPARE(printer.type, QStringLiteral("pos"));
        QCOMPARE(printer.name, QStringLiteral("Бар"));
        QCOMPARE(printer.data, settings);
        QCOMPARE(printer.getStatus(), 0);
        QVERIFY(!printer.isValid());
        QVERIFY(!printer.isShared());
        QCOMPARE(printer.info(), QJsonArray());
    }

    // The row as the table stores it and reads it back, NULLs included.
    void row_data()
    {
        QTest::addColumn<qint32>("terminalUser");
        QTest::addColumn<qint64>("created");
        QTest::addColumn<qint64>("deleted");
        QTest::addColumn<QString>("stored");

        QTest::newRow("zeros") << 0 << qint64(0) << qint64(0) << "null|integer|integer|null";
        QTest::newRow("set") << 12 << qint64(1700000000) << qint64(1700000500) << "integer|integer|integer|integer";
    }
    void row()
    {
        QFETCH(qint32, terminalUser);
        QFETCH(qint64, created);
        QFETCH(qint64, deleted);
        QFETCH(QString, stored);

        MigratedPointDatabase db;
        QVERIFY(db.isValid());
        const QJsonObject settings{{"ip_address", "127.0.0.1"}, {"for_predcheck", true}};
        BarePrinter printer(settings);
        printer.uuid = TestSupport::fixtureUuid('p', 1);
        printer.terminal_user_id = terminalUser;
        printer.type = "pos";
        printer.name = "Кухня";
        printer.created_at = created;
        printer.updated_at = 1700000100;
        printer.deleted_at = deleted;
        QCOMPARE(printer.columns(), (QStringList{"uuid", "terminal_user_id", "type", "name", "data", "created_at",
                                                 "updated_at", "deleted_at"}));

        const auto written = DeviceRepo::asyncInsert(QList<const Printing::IPrinterDevice *>{&printer});
        QVERIFY(TestSupport::waitFor(written));
        QVERIFY(!written.isCanceled());

        QCOMPARE(db.rows("SELECT typeof(terminal_user_id) || '|' || typeof(created_at) || '|' || typeof(updated_at) || '|' "
                         "|| typeof(deleted_at) FROM printer"),
                 QStringList{stored});
        QCOMPARE(db.rows("SELECT data FROM printer"), QStringList{indented(settings)});

        QSqlQuery query(db.db());
        QVERIFY(query.exec("SELECT * FROM printer"));
        QVERIFY(query.next());
        BarePrinter read(QJsonObject{});
        read.fromRow(query);
        QCOMPARE(read.uuid, printer.uuid);
        QCOMPARE(read.terminal_user_id, terminalUser);
        QCOMPARE(read.type, QStringLiteral("pos"));
        QCOMPARE(read.name, QStringLiteral("Кухня"));
        QCOMPARE(read.data, settings);
        QCOMPARE(read.created_at, created);
        QCOMPARE(read.updated_at, qint64(1700000100));
        QCOMPARE(read.deleted_at, deleted);
        // Reading a row fills the record only: routing stays as built.
        QVERIFY(!read.docTypeBitCheck(Printing::PredCheck));
        QVERIFY(read.isValid());
        QVERIFY(TestSupport::settlePoolWork());
    }

    void dataNotAnObject_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::newRow("array") << QVariant("[1, 2]");
        QTest::newRow("garbage") << QVariant("{not json");
        QTest::newRow("null") << QVariant();
    }
    void dataNotAnObject()
    {
        QFETCH(QVariant, text);
        MigratedPointDatabase db;
        QVERIFY(db.exec("INSERT INTO printer (uuid, type, name, data, created_at, updated_at) VALUES (?, ?, ?, ?, 1, 2)",
                        {"u1", "pos", "n", text}));
        QSqlQuery query(db.db());
        QVERIFY(query.exec("SELECT * FROM printer"));
        QVERIFY(query.next());
        BarePrinter read(QJsonObject{});
        read.fromRow(query);
        QCOMPARE(read.data, QJsonObject());
        QCOMPARE(read.terminal_user_id, 0);
        QCOMPARE(read.deleted_at, qint64(0));
    }

    void json_data()
    {
        QTest::addColumn<qint32>("terminalUser");
        QTest::addColumn<qint64>("created");
        QTest::addColumn<qint64>("deleted");

        QTest::newRow("zeros") << 0 << qint64(0) << qint64(0);
        QTest::newRow("set") << 12 << qint64(1700000000) << qint64(1700000500);
    }
    void json()
    {
        QFETCH(qint32, terminalUser);
        QFETCH(qint64, created);
        QFETCH(qint64, deleted);

        const QJsonObject settings{{"type_print", "text"}, {"dapartment_ids", QJsonArray{1}}};
        BarePrinter printer(settings);
        printer.uuid = "u-1";
        printer.terminal_user_id = terminalUser;
        printer.type = "zpl";
        printer.name = "Этикетки";
        printer.created_at = created;
        printer.updated_at = 5;
        printer.deleted_at = deleted;

        const QJsonObject json = printer.toJson();
        const auto numberOrNull = [](qint64 v) { return v == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(v); };
        const QJsonObject expected{{"uuid", "u-1"},
                                   {"terminal_user_id", numberOrNull(terminalUser)},
                                   {"type", "zpl"},
                                   {"name", "Этикетки"},
                                   {"data", indented(settings)},
                                   {"created_at", numberOrNull(created)},
                                   {"updated_at", 5},
                                   {"deleted_at", numberOrNull(deleted)}};
        QCOMPARE(json, expected);

        // `data` travels as text: read back, the settings are empty.
        BarePrinter back(QJsonObject{{"for_x_report", true}});
        back.fromJson(json);
        QCOMPARE(back.uuid, QStringLiteral("u-1"));
        QCOMPARE(back.terminal_user_id, terminalUser);
        QCOMPARE(back.type, QStringLiteral("zpl"));
        QCOMPARE(back.name, QStringLiteral("Этикетки"));
        QCOMPARE(back.created_at, created);
        QCOMPARE(back.updated_at, qint64(5));
        QCOMPARE(back.deleted_at, deleted);
        QCOMPARE(back.data, QJsonObject());
        QVERIFY(back.docTypeBitCheck(Printing::XReport));

        // Missing keys read as empty and 0; an object under `data` is taken.
        BarePrinter sparse(QJsonObject{});
        sparse.fromJson(QJsonObject{{"data", QJsonObject{{"a", 1}}}});
        QCOMPARE(sparse.uuid, QString());
        QCOMPARE(sparse.created_at, qint64(0));
        QCOMPARE(sparse.data, (QJsonObject{{"a", 1}}));
    }

    void actions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("drawer");
        QTest::newRow("cashdrawer") << "cashdrawer" << true;
        QTest::newRow("letter case") << "CashDrawer" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("other") << "cut" << false;
    }
    void actions()
    {
        QFETCH(QString, text);
        QFETCH(bool, drawer);
        QCOMPARE(Printing::IPrinterDevice::actionFromString(text).testFlag(Printing::IPrinterDevice::CashDrawerAction), drawer);
        QCOMPARE(BarePrinter(QJsonObject{{"is_have_cashdraw", true}}).jsonActions(), (QJsonObject{{"cashdrawer", true}}));
        QCOMPARE(BarePrinter(QJsonObject{}).jsonActions(), (QJsonObject{{"cashdrawer", false}}));
    }

    void exceptionTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");
        QTest::newRow("0") << 0 << "Принтер не выбран" << "Проверьте настройки принтера";
        QTest::newRow("1") << 1 << "Принтер не подключен" << "Проверьте принтер";
        QTest::newRow("2") << 2 << "Настройки принтера не найдены" << "";
        QTest::newRow("3") << 3 << "Не удалось запросить состояние принтера" << "";
        QTest::newRow("4") << 4 << "Невозможно создать документ, данные повреждены" << "Проверьте базу данных";
        QTest::newRow("5") << 5 << "Неизвестная ошибка принтера" << "";
        QTest::newRow("6") << 6 << "Нет элементов для печати" << "";
        QTest::newRow("9") << 9 << "Неизвестная ошибка принтера" << "";
        QTest::newRow("-1") << -1 << "Неизвестная ошибка принтера" << "";
    }
    void exceptionTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, description);
        const PrintingException e(static_cast<PrintingException::PrinterError>(code));
        QCOMPARE(e.message(), message);
        QCOMPARE(e.description(), description);
        QCOMPARE(int(e.code()), code);

        // It travels inside a future and keeps its code.
        QFuture<int> failed = QtConcurrent::run([code]() -> int {
            throw PrintingException(static_cast<PrintingException::PrinterError>(code));
        });
        try {
            failed.waitForFinished();
            QFAIL("no exception");
        } catch (const PrintingException &caught) {
            QCOMPARE(int(caught.code()), code);
            QCOMPARE(caught.message(), message);
        }
    }
};

QTEST_MAIN(TestPrinterDevice)
#include "tst_printerdevice.moc"

#include "models/DepartmentModel.h"
#include "services/printing/PrintSettings.h"
#include "support/FakePrinter.h"
#include "support/MigratedPointDatabase.h"

#include <QTest>

using Printing::PrintSettings;
using TestSupport::MigratedPointDatabase;

namespace {

const QJsonObject kNoFlags{{"for_predcheck", false}, {"for_department", false}, {"for_x_report", false},
                           {"for_acquring", false},  {"for_egais", false},      {"for_fake_fiscal", false},
                           {"dapartment_ids", QJsonArray()}};

QJsonObject merged(QJsonObject a, const QJsonObject &b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

} // namespace

// The printer form over three departments: 1 "Кухня", 2 "Бар", 10 "Склад".
class TestPrintSettings : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<DepartmentModel> m_departments;
    std::unique_ptr<PrintSettings> m_form;
    QList<FakePrinter *> m_printers;

    FakePrinter *printer(const QString &uuid, const QString &type, const QString &name, const QJsonObject &data)
    {
        auto *p = new FakePrinter(merged(data, {{"type", type}, {"name", name}}), uuid);
        p->data = data;
        m_printers << p;
        return p;
    }
    QList<Printing::IPrinterDevice *> printers() const
    {
        return {m_printers.cbegin(), m_printers.cend()};
    }

    // The row the settings page shows under that caption, or -1.
    int rowOf(const QString &caption) const
    {
        for (int row = 0; row < m_form->rowCount(); ++row) {
            if (m_form->data(m_form->index(row), PrintSettings::NameRole).toString() == caption)
                return row;
        }
        return -1;
    }
    // Edits a field as the page does.
    bool set(const QString &caption, const QVariant &value)
    {
        const int row = rowOf(caption);
        if (row < 0)
            return false;
        return m_form->setData(m_form->index(row), value, PrintSettings::ValueRole);
    }
    QVariant shown(const QString &caption, int role = PrintSettings::ValueRole) const
    {
        const int row = rowOf(caption);
        return row < 0 ? QVariant() : m_form->data(m_form->index(row), role);
    }
    QString errorOf(const QString &key) const
    {
        const AMenu tree = m_form->settings();
        const AMenuItem *item = tree.byName(key);
        return item ? item->errorText() : QStringLiteral("<no item>");
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        for (const auto &[id, name] : QList<QPair<int, QString>>{{1, "Кухня"}, {2, "Бар"}, {10, "Склад"}})
            QVERIFY(m_db->exec("INSERT INTO department (id, name, created_at, updated_at) VALUES (?, ?, 1, 1)",
                               {id, name}));
        m_departments = std::make_unique<DepartmentModel>();
        QFuture<void> loaded = m_departments->update();
        QTRY_VERIFY(loaded.isFinished());
        QCOMPARE(m_departments->rowCount(), 3);
        m_form = std::make_unique<PrintSettings>(m_departments.get(), nullptr);
        m_form->setPrinterNames([] { return QStringList{"Office", "Kitchen"}; });
    }
    void cleanup()
    {
        m_form.reset();
        qDeleteAll(m_printers);
        m_printers.clear();
        m_departments.reset();
        m_db.reset();
    }

    void newPrinterSavedUnchanged()
    {
        QCOMPARE(m_form->rowCount(), 0);
        m_form->reset();
        QVERIFY(m_form->validate(printers()));
        const QJsonObject expected = merged(kNoFlags, {{"uuid", ""},
                                                       {"name", "Принтер"},
                                                       {"type", "pos"},
                                                       {"interface", "TCP/IP"},
                                                       {"ip_address", "192.168.1.10"},
                                                       {"ip_port", 9100},
                                                       {"type_print", "image"},
                                                       {"tape_width", 80},
                                                       {"tape_width_pix", 512},
                                                       {"chunks_delay_ms", 25},
                                                       {"connect_timeout_ms", 4000},
                                                       {"is_have_cashdraw", false}});
        QCOMPARE(m_form->toJson(), expected);
        // Extended fields wait on their own tab.
        QCOMPARE(rowOf("Ожидание принтера, мс."), -1);
        QVERIFY(rowOf("Денежный ящик") >= 0);
    }

    void narrowTape()
    {
        m_form->reset();
        QCOMPARE(shown("Ширина ленты в пикселях", PrintSettings::OptionsRole).toStringList(),
                 (QStringList{"512", "520", "528", "536", "544", "552", "560", "568", "576", "584"}));
        QVERIFY(set("Ширина ленты", "57"));
        QCOMPARE(shown("Ширина ленты в пикселях", PrintSettings::OptionsRole).toStringList(),
                 (QStringList{"384", "392", "400", "408", "416", "424", "432", "440", "448", "456"}));
        QVERIFY(set("Ширина ленты в пикселях", "424"));
        const QJsonObject json = m_form->toJson();
        QCOMPARE(json.value("tape_width"), QJsonValue(57));
        QCOMPARE(json.value("tape_width_pix"), QJsonValue(424));
    }

    void validation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("editing");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("kktError");
        QTest::addColumn<QString>("printerError");
        QTest::newRow("empty name") << "ESC/POS" << "" << "" << false << "Имя не может быть пустым" << "" << "";
        QTest::newRow("name of another printer") << "ESC/POS" << "Бар" << "" << false << "Имя уже занято" << ""
                                                 << "";
        QTest::newRow("own name") << "ESC/POS" << "Бар" << "p1" << true << "" << "" << "";
        QTest::newRow("register printer without register")
            << "ККТ принтер" << "Новый" << "" << false << "" << "Выберите ККТ" << "";
        QTest::newRow("system printer without printer")
            << "Системный принтер" << "Новый" << "" << false << "" << "" << "Выберите принтер";
        QTest::newRow("empty name and no register")
            << "ККТ принтер" << "" << "" << false << "Имя не может быть пустым" << "Выберите ККТ" << "";
    }
    void validation()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, editing);
        QFETCH(bool, valid);
        QFETCH(QString, nameError);
        QFETCH(QString, kktError);
        QFETCH(QString, printerError);
        FakePrinter *bar = printer("p1", "pos", "Бар", {});
        if (editing.isEmpty())
            m_form->reset();
        else
            m_form->load(bar);
        QVERIFY(set("Тип", kind));
        QVERIFY(set("Название", name));
        QCOMPARE(m_form->validate(printers()), valid);
        QCOMPARE(errorOf("name"), nameError);
        QCOMPARE(errorOf("kkt_uuid"), kktError);
        QCOMPARE(errorOf("printer_name"), printerError);
        // Editing a field clears its error; a reset clears them all.
        if (!nameError.isEmpty()) {
            QVERIFY(set("Название", "Другой"));
            QCOMPARE(errorOf("name"), QString());
        }
        m_form->reset();
        QCOMPARE(errorOf("kkt_uuid"), QString());
        QCOMPARE(errorOf("printer_name"), QString());
    }

    void departments()
    {
        m_form->reset();
        QCOMPARE(rowOf("Кухня"), -1);
        QVERIFY(set("Цех", true));
        QVERIFY(rowOf("Кухня") >= 0 && rowOf("Бар") > rowOf("Кухня") && rowOf("Склад") > rowOf("Бар"));
        QVERIFY(set("Бар", true));
        QVERIFY(set("Склад", true));
        QJsonObject json = m_form->toJson();
        QCOMPARE(json.value("for_department"), QJsonValue(true));
        // In the text order of their keys.
        QCOMPARE(json.value("dapartment_ids"), QJsonValue(QJsonArray{10, 2}));
        for (const QString &key : json.keys())
            QVERIFY2(!key.startsWith("for_department_id_"), qPrintable(key));

        // Switched off, the ticked boxes are not saved.
        QVERIFY(set("Цех", false));
        json = m_form->toJson();
        QCOMPARE(json.value("for_department"), QJsonValue(false));
        QCOMPARE(json.value("dapartment_ids"), QJsonValue(QJsonArray()));

        // A stored printer ticks its own departments.
        m_form->load(printer("p2", "pos", "Кухня", {{"for_department", true}, {"dapartment_ids", QJsonArray{1}}}));
        QCOMPARE(shown("Кухня"), QVariant(true));
        QCOMPARE(shown("Бар"), QVariant(false));
        QCOMPARE(m_form->toJson().value("dapartment_ids"), QJsonValue(QJsonArray{1}));
    }

    void continuousLabelTape()
    {
        m_form->reset();
        QVERIFY(set("Тип", "ZPL"));
        QVERIFY(rowOf("Высота этикетки") >= 0);
        QVERIFY(set("Тип ленты", "Непрерывная лента"));
        QCOMPARE(rowOf("Высота этикетки"), -1);
        const QJsonObject expected = merged(kNoFlags, {{"uuid", ""},
                                                       {"name", "Принтер"},
                                                       {"type", "zpl"},
                                                       {"ip_address", "192.168.0.1"},
                                                       {"ip_port", 9100},
                                                       {"tape_type", true},
                                                       {"tape_width", 60},
                                                       {"dpi", 203},
                                                       {"connect_timeout_ms", 4000}});
        QCOMPARE(m_form->toJson(), expected);
    }

    // What the user types into a number field is saved as a JSON integer.
    void typedNumbers()
    {
        m_form->reset();
        QVERIFY(set("IP порт", "9200"));
        QCOMPARE(m_form->toJson().value("ip_port"), QJsonValue(9200));
        QVERIFY(set("IP порт", " 9300 "));
        QCOMPARE(m_form->toJson().value("ip_port"), QJsonValue(9300));
        // Not a number: left out, so the printer reads its own default.
        QVERIFY(set("IP порт", "порт"));
        QVERIFY(!m_form->toJson().contains("ip_port"));
    }

    // A printer of each kind, loaded and saved unchanged, stores what it loaded.
    void loadedSavedUnchanged_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("data");
        QTest::newRow("pos over Bluetooth, 57 mm, text")
            << "pos"
            << merged(kNoFlags, {{"interface", "Bluetooth"},
                                 {"MACAddress", "00:11:22:33:44:55"},
                                 {"type_print", "text"},
                                 {"tape_width", 57},
                                 {"tape_width_pix", 440},
                                 {"chunks_delay_ms", 10},
                                 {"connect_timeout_ms", 3000},
                                 {"is_have_cashdraw", true},
                                 {"for_predcheck", true},
                                 {"for_department", true},
                                 {"dapartment_ids", QJsonArray{1, 2}}});
        QTest::newRow("pos over TCP/IP, 80 mm")
            << "pos"
            << merged(kNoFlags, {{"interface", "TCP/IP"},
                                 {"ip_address", "127.0.0.1"},
                                 {"ip_port", 9101},
                                 {"type_print", "image"},
                                 {"tape_width", 80},
                                 {"tape_width_pix", 576},
                                 {"chunks_delay_ms", 0},
                                 {"connect_timeout_ms", 1000},
                                 {"is_have_cashdraw", false},
                                 {"for_x_report", true}});
        QTest::newRow("system") << "system"
                                << merged(kNoFlags, {{"printer_name", "Kitchen"}, {"for_acquring", true}});
        QTest::newRow("register, text")
            << "kkt" << merged(kNoFlags, {{"kkt_uuid", "k1"}, {"type_print", "text"}, {"for_egais", true}});
        QTest::newRow("label, fixed length")
            << "zpl"
            << merged(kNoFlags, {{"ip_address", "10.0.0.5"},
                                 {"ip_port", 6101},
                                 {"tape_type", false},
                                 {"tape_height", 40},
                                 {"tape_width", 58},
                                 {"dpi", 300},
                                 {"connect_timeout_ms", 2500},
                                 {"for_fake_fiscal", true}});
        QTest::newRow("label, continuous")
            << "zpl"
            << merged(kNoFlags, {{"ip_address", "10.0.0.6"},
                                 {"ip_port", 9100},
                                 {"tape_type", true},
                                 {"tape_width", 80},
                                 {"dpi", 203},
                                 {"connect_timeout_ms", 4000}});
    }
    void loadedSavedUnchanged()
    {
        QFETCH(QString, type);
        QFETCH(QJsonObject, data);
        FakePrinter *stored = printer("p9", type, "Сохранённый", data);
        m_form->load(stored);
        QVERIFY(m_form->validate(printers()));
        QCOMPARE(m_form->toJson(), merged(data, {{"uuid", "p9"}, {"name", "Сохранённый"}, {"type", type}}));
    }

    // Fields without a default of their own keep what the last edited printer had.
    void labelFieldsCarryOver()
    {
        m_form->load(printer("z1", "zpl", "Этикетки", {{"ip_address", "10.1.1.1"}, {"ip_port", 9200}}));
        m_form->reset();
        QCOMPARE(m_form->toJson().value("type"), QJsonValue("pos"));
        QCOMPARE(m_form->toJson().value("ip_address"), QJsonValue("192.168.1.10"));
        QVERIFY(set("Тип", "ZPL"));
        QCOMPARE(m_form->toJson().value("ip_address"), QJsonValue("10.1.1.1"));
        QCOMPARE(m_form->toJson().value("ip_port"), QJsonValue(9200));
    }
};

QTEST_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"

#include "settings/ZTRecursiveSettingsModel.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "support/SettingsFixtures.h"

namespace {

AMenu registerMenu()
{
    return SettingsFixtures::registerForm(QStringLiteral("Пишет обмен в журнал"));
}

// A register form as the device families write theirs: load a stored record by
// key, validate into error texts, save the real settings as JSON.
class RegisterSettings : public ZTRecursiveSettingsModel
{
public:
    RegisterSettings()
        : ZTRecursiveSettingsModel(registerMenu())
    {
    }

    void load(const QJsonObject &record)
    {
        m_minUsefulLevel = Basic;
        resetError();
        for (auto it = record.begin(); it != record.end(); ++it)
            setValueByName(it.key(), it.value().toVariant());
        updateCurrMenu();
    }

    bool validate(const QStringList &takenNames)
    {
        beginResetModel();
        bool ok = true;
        AMenuItem *name = m_settings.byName(QStringLiteral("name"));
        if (name->value().toString().isEmpty()) {
            name->setErrorText(QStringLiteral("Имя не может быть пустым"));
            ok = false;
        } else if (takenNames.contains(name->value().toString())) {
            name->setErrorText(QStringLiteral("Имя уже занято"));
            ok = false;
        }
        if (m_settings.byName(QStringLiteral("type"))->realValue() == QVariant(QStringLiteral("atol"))
            && m_settings.byName(QStringLiteral("ip"))->value().toString().isEmpty()) {
            m_settings.byName(QStringLiteral("ip"))->setErrorText(QStringLiteral("Необходимо указать IP адрес"));
            ok = false;
        }
        endResetModel();
        return ok;
    }

    QJsonObject toJson() const { return QJsonObject::fromVariantMap(m_settings.currRealSettings()); }
};

// Reaches the form's own tree, as a derived form does.
class TreeProbe : public ZTRecursiveSettingsModel
{
public:
    using ZTRecursiveSettingsModel::ZTRecursiveSettingsModel;
    AMenu &tree() { return m_settings; }
};

QStringList rowNames(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data(ZTRecursiveSettingsModel::NameRole).toString();
    return names;
}

int rowOf(const QAbstractItemModel &model, const QString &name)
{
    return int(rowNames(model).indexOf(name));
}

} // namespace

class TestZTRecursiveSettingsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsByLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("basic") << 0
                               << QStringList{QStringLiteral("Основные"), QStringLiteral("Имя"),
                                              QStringLiteral("Тип"), QStringLiteral("IP адрес")};
        QTest::newRow("extended") << 1
                                  << QStringList{QStringLiteral("Основные"), QStringLiteral("Имя"),
                                                 QStringLiteral("Тип"), QStringLiteral("IP адрес"),
                                                 QStringLiteral("Порт"), QStringLiteral("Таймаут")};
        QTest::newRow("expert") << 2
                                << QStringList{QStringLiteral("Основные"), QStringLiteral("Имя"),
                                               QStringLiteral("Тип"), QStringLiteral("IP адрес"),
                                               QStringLiteral("Порт"), QStringLiteral("Bluetooth"),
                                               QStringLiteral("Таймаут"), QStringLiteral("Отладка")};
    }
    void rowsByLevel()
    {
        QFETCH(int, level);
        QFETCH(QStringList, rows);
        ZTRecursiveSettingsModel model(registerMenu());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // the views write the level as a plain number
        QVERIFY(model.setProperty("minUsefulLevel", level));
        QCOMPARE(int(model.minUsefulLevel()), level);
        QCOMPARE(rowNames(model), rows);
        QVERIFY(!rowNames(model).contains(QStringLiteral("uuid"))); // hidden at every level
    }

    void newModelShowsExtended()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        QCOMPARE(model.minUsefulLevel(), Extended);
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(ZTRecursiveSettingsModel().rowCount(), 0);
    }

    void levelWrite()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        QSignalSpy changed(&model, &ZTRecursiveSettingsModel::minUsefulLevelChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setMinUsefulLevel(Extended);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(reset.size(), 0);
        model.setMinUsefulLevel(Expert);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(reset.size(), 1);

        // the tabs of the device settings view write 0, 1 and 2 from script
        QJSEngine engine;
        QJSEngine::setObjectOwnership(&model, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("form"), engine.newQObject(&model));
        const QJSValue read = engine.evaluate(QStringLiteral("form.minUsefulLevel = 0; form.minUsefulLevel"));
        QVERIFY2(!read.isError(), qPrintable(read.toString()));
        QCOMPARE(model.minUsefulLevel(), Basic);
        QCOMPARE(read.toInt(), 0);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model.rowCount(), 4);
    }

    // The MAC item follows its switch even though the switch is too expert to be a row.
    void chosenVariantOfHiddenOwner()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        AMenu menu = model.settings();
        menu.byName(QStringLiteral("use_bt"))->setValue(true);
        model.setSettings(menu);
        QCOMPARE(model.minUsefulLevel(), Extended);
        QVERIFY(!rowNames(model).contains(QStringLiteral("Bluetooth")));
        QCOMPARE(rowOf(model, QStringLiteral("MAC")), rowOf(model, QStringLiteral("Порт")) + 1);
    }

    void roles()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        model.setMinUsefulLevel(Expert);
        const QHash<int, QByteArray> expected{
            {257, "name"}, {258, "value"}, {259, "additionalData"}, {260, "dataType"}, {261, "options"},
            {262, "level"}, {263, "isTitle"}, {264, "isRequired"}, {265, "comment"}, {266, "errorText"},
            {267, "isLoading"}, {268, "onlyVariants"}, {269, "widgetType"},
        };
        QCOMPARE(model.roleNames(), expected);

        const QModelIndex type = model.index(rowOf(model, QStringLiteral("Тип")), 0);
        QCOMPARE(type.data(258), QVariant(QStringLiteral("АТОЛ")));
        QCOMPARE(type.data(259), QVariant(QStringLiteral("atol")));
        QCOMPARE(type.data(260).toString(), QStringLiteral("QString"));
        QCOMPARE(type.data(261).toStringList(), (QStringList{QStringLiteral("АТОЛ"), QStringLiteral("Кассатка")}));
        QCOMPARE(type.data(262).toInt(), 0);
        QCOMPARE(type.data(263).toBool(), false);
        QCOMPARE(type.data(264).toBool(), true);

        const QModelIndex port = model.index(rowOf(model, QStringLiteral("Порт")), 0);
        QCOMPARE(port.data(260).toString(), QStringLiteral("int"));
        QCOMPARE(port.data(262).toInt(), 1);

        const QModelIndex debug = model.index(rowOf(model, QStringLiteral("Отладка")), 0);
        QCOMPARE(debug.data(260).toString(), QStringLiteral("bool"));
        QCOMPARE(debug.data(264).toBool(), false);
        QCOMPARE(debug.data(265).toString(), QStringLiteral("Пишет обмен в журнал"));
        QCOMPARE(debug.data(269).toString(), QStringLiteral("switch"));
        QCOMPARE(debug.data(266).toString(), QString());
        QCOMPARE(debug.data(267).toBool(), false);
        QCOMPARE(debug.data(268).toBool(), false);

        const QModelIndex title = model.index(0, 0);
        QCOMPARE(title.data(263).toBool(), true);
        QCOMPARE(title.data(260).toString(), QString()); // invalid value
        QVERIFY(!title.data(258).isValid());

        QVERIFY(!model.index(0, 0).data(Qt::DisplayRole).isValid());
        QVERIFY(!model.index(0, 0).data(270).isValid());
        QVERIFY(!model.data(model.index(model.rowCount(), 0), 257).isValid());
        QVERIFY(!model.data(QModelIndex(), 257).isValid());
    }

    void filePickerFilters()
    {
        AMenu menu;
        menu.addMenuItem(QStringLiteral("Логотип"), QString(), QStringLiteral("logo"))
            ->setFilePicker(QJsonArray{QStringLiteral("Изображения (*.png *.jpg)")});
        ZTRecursiveSettingsModel model(menu);
        const QModelIndex logo = model.index(0, 0);
        QCOMPARE(logo.data(269).toString(), QStringLiteral("filePicker"));
        QCOMPARE(logo.data(259).toJsonArray(), (QJsonArray{QStringLiteral("Изображения (*.png *.jpg)")}));
    }

    void setDataOtherRole()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const QModelIndex name = model.index(rowOf(model, QStringLiteral("Имя")), 0);
        QVERIFY(model.setData(name, QStringLiteral("x"), ZTRecursiveSettingsModel::NameRole));
        QVERIFY(model.setData(name, QStringLiteral("x"), Qt::EditRole));
        QVERIFY(model.setData(model.index(99, 0), QStringLiteral("x"), ZTRecursiveSettingsModel::ValueRole));
        QCOMPARE(name.data(ZTRecursiveSettingsModel::NameRole).toString(), QStringLiteral("Имя"));
        QCOMPARE(name.data(ZTRecursiveSettingsModel::ValueRole).toString(), QString());
        QCOMPARE(reset.size(), 0);
    }

    void choosingAVariant()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const int typeRow = rowOf(model, QStringLiteral("Тип"));
        QVERIFY(model.setData(model.index(typeRow, 0), QStringLiteral("Кассатка"), ZTRecursiveSettingsModel::ValueRole));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(rowNames(model),
                 (QStringList{QStringLiteral("Основные"), QStringLiteral("Имя"), QStringLiteral("Тип"),
                              QStringLiteral("Адрес"), QStringLiteral("Порт"), QStringLiteral("Таймаут")}));
        QCOMPARE(model.index(typeRow + 2, 0).data(ZTRecursiveSettingsModel::ValueRole), QVariant(8080));
        QCOMPARE(model.settings().byName(QStringLiteral("type"))->realValue(), QVariant(QStringLiteral("kassatka")));

        // a text that is no title: kept as is, no reset
        QVERIFY(model.setData(model.index(typeRow, 0), QStringLiteral("Штрих"), ZTRecursiveSettingsModel::ValueRole));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.settings().byName(QStringLiteral("type"))->realValue(), QVariant(QStringLiteral("Штрих")));
    }

    void booleanChoice()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        model.setMinUsefulLevel(Expert);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const int row = rowOf(model, QStringLiteral("Bluetooth"));
        QVERIFY(model.setData(model.index(row, 0), true, ZTRecursiveSettingsModel::ValueRole));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.index(row + 1, 0).data(ZTRecursiveSettingsModel::NameRole).toString(), QStringLiteral("MAC"));
        QVERIFY(model.setData(model.index(row, 0), false, ZTRecursiveSettingsModel::ValueRole));
        QCOMPARE(reset.size(), 2);
        QVERIFY(!rowNames(model).contains(QStringLiteral("MAC")));
    }

    void plainEditIsSilent()
    {
        RegisterSettings model;
        QVERIFY(!model.validate({}));
        const QModelIndex name = model.index(rowOf(model, QStringLiteral("Имя")), 0);
        QCOMPARE(name.data(ZTRecursiveSettingsModel::ErrorTextRole).toString(), QStringLiteral("Имя не может быть пустым"));

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(name, QStringLiteral("Касса 1"), ZTRecursiveSettingsModel::ValueRole));
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(name.data(ZTRecursiveSettingsModel::ValueRole), QVariant(QStringLiteral("Касса 1")));
        QCOMPARE(name.data(ZTRecursiveSettingsModel::ErrorTextRole).toString(), QString());
    }

    void setValueByName()
    {
        TreeProbe form(registerMenu());

        // a value no variant carries: the choice stays
        QVERIFY(!form.setValueByName(QStringLiteral("type"), QStringLiteral("shtrih")));
        QCOMPARE(form.tree().byName(QStringLiteral("type"))->value(), QVariant(QStringLiteral("АТОЛ")));
        // the variant that carries the value is chosen
        QVERIFY(form.setValueByName(QStringLiteral("type"), QStringLiteral("kassatka")));
        QCOMPARE(form.tree().byName(QStringLiteral("type"))->value(), QVariant(QStringLiteral("Кассатка")));
        QCOMPARE(form.tree().byName(QStringLiteral("type"))->realValue(), QVariant(QStringLiteral("kassatka")));
        // a boolean goes in as it is, variants or not
        QVERIFY(!form.setValueByName(QStringLiteral("use_bt"), true));
        QCOMPARE(form.tree().byName(QStringLiteral("use_bt"))->realValue(), QVariant(true));
        // plain items of one key all take the value
        QVERIFY(!form.setValueByName(QStringLiteral("port"), 9000));
        const QList<AMenuItem *> ports = form.tree().byNames(QStringLiteral("port"));
        QCOMPARE(ports.at(0)->value(), QVariant(9000));
        QCOMPARE(ports.at(1)->value(), QVariant(9000));
        QVERIFY(!form.setValueByName(QStringLiteral("nothing"), 1));
    }

    // A plain item, then a choice that maps the value, then an item the walk never reaches.
    void setValueByNameStopsAtTheChoice()
    {
        AMenu menu;
        menu.addMenuItem(QStringLiteral("Ширина"), 58, QStringLiteral("tape"));
        AMenuItem *choice = menu.addMenuItem(QStringLiteral("Лента"), QStringLiteral("58 мм"), QStringLiteral("tape"));
        choice->addMenuVariant(QStringLiteral("58 мм"), 58);
        choice->addMenuVariant(QStringLiteral("80 мм"), 80);
        menu.addMenuItem(QStringLiteral("Последняя"), 1, QStringLiteral("tape"));
        TreeProbe form(menu);
        QVERIFY(form.setValueByName(QStringLiteral("tape"), QVariant(qlonglong(80))));
        const QList<AMenuItem *> items = form.tree().byNames(QStringLiteral("tape"));
        QCOMPARE(items.at(0)->value(), QVariant(qlonglong(80)));
        QCOMPARE(items.at(1)->value(), QVariant(QStringLiteral("80 мм")));
        QCOMPARE(items.at(1)->realValue(), QVariant(80));
        QCOMPARE(items.at(2)->value(), QVariant(1));
    }

    void resetErrorClearsEveryCurrentItem()
    {
        RegisterSettings model;
        AMenu menu = model.settings();
        menu.byName(QStringLiteral("ip"))->setValue(QString());
        model.setSettings(menu);
        QVERIFY(!model.validate({}));
        model.setMinUsefulLevel(Basic);
        model.resetError();
        for (const QString &key : {QStringLiteral("name"), QStringLiteral("ip")})
            QVERIFY(model.settings().byName(key)->errorText().isEmpty());
    }

    // Load a stored record, edit, validate with the form's texts, save.
    void loadValidateSave()
    {
        const QJsonObject stored = QJsonDocument::fromJson(
            "{\"name\": \"Касса 1\", \"uuid\": \"b2c6f0a4-1d2e-4f31-9b1a-5c7d8e9f0a1b\", \"type\": \"kassatka\","
            " \"url\": \"http://10.0.0.5:8080\", \"port\": 8081, \"timeout\": 5000, \"debug\": true}").object();
        QCOMPARE(stored.size(), 7);

        RegisterSettings model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.load(stored);
        QCOMPARE(model.minUsefulLevel(), Basic);
        QCOMPARE(rowNames(model),
                 (QStringList{QStringLiteral("Основные"), QStringLiteral("Имя"), QStringLiteral("Тип"),
                              QStringLiteral("Адрес")}));
        QVERIFY(model.validate({}));
        // saving an unchanged form stores what was loaded
        QCOMPARE(model.toJson(), stored);

        model.setMinUsefulLevel(Expert);
        const int name = rowOf(model, QStringLiteral("Имя"));
        QVERIFY(model.setData(model.index(name, 0), QStringLiteral("Бар"), ZTRecursiveSettingsModel::ValueRole));
        QVERIFY(!model.validate({QStringLiteral("Бар")}));
        QCOMPARE(model.index(name, 0).data(ZTRecursiveSettingsModel::ErrorTextRole).toString(),
                 QStringLiteral("Имя уже занято"));

        QVERIFY(model.setData(model.index(rowOf(model, QStringLiteral("Тип")), 0), QStringLiteral("АТОЛ"),
                              ZTRecursiveSettingsModel::ValueRole));
        QVERIFY(model.setData(model.index(rowOf(model, QStringLiteral("IP адрес")), 0), QString(),
                              ZTRecursiveSettingsModel::ValueRole));
        QVERIFY(model.setData(model.index(name, 0), QString(), ZTRecursiveSettingsModel::ValueRole));
        QVERIFY(!model.validate({}));
        QCOMPARE(model.index(name, 0).data(ZTRecursiveSettingsModel::ErrorTextRole).toString(),
                 QStringLiteral("Имя не может быть пустым"));
        QCOMPARE(model.index(rowOf(model, QStringLiteral("IP адрес")), 0).data(ZTRecursiveSettingsModel::ErrorTextRole)
                     .toString(),
                 QStringLiteral("Необходимо указать IP адрес"));

        // reloading the record clears the errors and brings the stored choice back
        model.load(stored);
        QVERIFY(model.settings().byName(QStringLiteral("name"))->errorText().isEmpty());
        QCOMPARE(model.toJson(), stored);

        model.setData(model.index(rowOf(model, QStringLiteral("Тип")), 0), QStringLiteral("АТОЛ"),
                      ZTRecursiveSettingsModel::ValueRole);
        const QJsonObject atol{
            {QStringLiteral("name"), QStringLiteral("Касса 1")},
            {QStringLiteral("uuid"), QStringLiteral("b2c6f0a4-1d2e-4f31-9b1a-5c7d8e9f0a1b")},
            {QStringLiteral("type"), QStringLiteral("atol")},
            {QStringLiteral("ip"), QString()}, // not in the record: keeps the edit made before
            {QStringLiteral("port"), 8081},
            {QStringLiteral("use_bt"), false},
            {QStringLiteral("timeout"), 5000},
            {QStringLiteral("debug"), true},
        };
        QCOMPARE(model.toJson(), atol);
    }

    // The tree the interface gets is a snapshot; edits made afterwards stay in the form.
    void settingsIsASnapshot()
    {
        ZTRecursiveSettingsModel model(registerMenu());
        const QVariant handedOut = QVariant::fromValue(model.settings());
        const int name = rowOf(model, QStringLiteral("Имя"));
        model.setData(model.index(name, 0), QStringLiteral("Касса 7"), ZTRecursiveSettingsModel::ValueRole);
        QCOMPARE(handedOut.value<AMenu>().byName(QStringLiteral("name"))->value(), QVariant(QString()));
        QCOMPARE(model.settings().byName(QStringLiteral("name"))->value(), QVariant(QStringLiteral("Касса 7")));

        // and a tree handed back keeps the level shown
        model.setMinUsefulLevel(Basic);
        QVERIFY(QMetaObject::invokeMethod(&model, "setSettings", Q_ARG(AMenu, handedOut.value<AMenu>())));
        QCOMPARE(model.minUsefulLevel(), Basic);
        QCOMPARE(model.index(name, 0).data(ZTRecursiveSettingsModel::ValueRole), QVariant(QString()));
        AMenu viaMeta;
        QVERIFY(QMetaObject::invokeMethod(&model, "settings", Q_RETURN_ARG(AMenu, viaMeta)));
        QCOMPARE(viaMeta.toJson(), handedOut.value<AMenu>().toJson());
    }
};

QTEST_GUILESS_MAIN(TestZTRecursiveSettingsModel)
#include "tst_ztrecursivesettingsmodel.moc"

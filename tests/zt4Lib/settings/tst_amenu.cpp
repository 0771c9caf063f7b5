#include "settings/AMenu.h"

#include <QDataStream>
#include <QJsonDocument>
#include <QTest>

#include "support/SettingsFixtures.h"

namespace {

AMenu registerForm()
{
    return SettingsFixtures::registerForm(QString());
}

QStringList realNames(const QList<AMenuItem *> &items)
{
    QStringList names;
    for (const AMenuItem *item : items)
        names << item->realName();
    return names;
}

template <typename Iterator>
QStringList walk(Iterator it)
{
    QStringList names;
    while (it.hasNext())
        names << it.next()->realName();
    return names;
}

} // namespace

class TestAMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void itemDefaults()
    {
        AMenu menu;
        AMenuItem *plain = menu.addMenuItem(QStringLiteral("Порт"), 5555);
        QCOMPARE(plain->realName(), QStringLiteral("Порт"));
        QCOMPARE(plain->realValue(), QVariant(5555));
        QVERIFY(plain->isRequired());
        QCOMPARE(plain->usefulLevel(), Basic);
        QCOMPARE(plain->widgetType(), QString());
        QCOMPARE(plain->dtype(), int(QMetaType::Int));

        AMenuItem *emptyText = menu.addMenuItem(QStringLiteral("Пароль"), QStringLiteral("x"),
                                                QStringLiteral("password"), QString(QLatin1String("")));
        QCOMPARE(emptyText->realName(), QStringLiteral("password"));
        QVERIFY(emptyText->realValue().isValid());
        QCOMPARE(emptyText->realValue(), QVariant(QString()));

        AMenuItem unset;
        QCOMPARE(unset.dtype(), 0);
        QVERIFY(!unset.realValue().isValid());

        AMenuItem sw(QStringLiteral("a"), true, QString(), QVariant(), Basic, true, QString(), Switch);
        QCOMPARE(sw.widgetType(), QStringLiteral("switch"));
        sw.setWidgetType(EDataWidgetTypes(7));
        QCOMPARE(sw.widgetType(), QString());
        sw.setFilePicker(QJsonArray{QStringLiteral("*.png"), QStringLiteral("*.jpg")});
        QCOMPARE(sw.widgetType(), QStringLiteral("filePicker"));
        QCOMPARE(sw.realValue().toJsonArray(), (QJsonArray{QStringLiteral("*.png"), QStringLiteral("*.jpg")}));
    }

    void titleLine()
    {
        AMenu menu = registerForm();
        const AMenuItem &title = menu.items().first();
        QVERIFY(title.isTitle());
        QVERIFY(!title.isRequired());
        QCOMPARE(title.realName(), QStringLiteral("Основные"));
        QVERIFY(!title.value().isValid());
        QVERIFY(!menu.currRealSettings().contains(QStringLiteral("Основные")));
        QVERIFY(menu.currSettings().contains(QStringLiteral("Основные")));
        QVERIFY(!menu.currSettings().value(QStringLiteral("Основные")).isValid());
    }

    void levels()
    {
        AMenu menu = registerForm();
        QCOMPARE(menu.byName(QStringLiteral("type"))->level(), 0);
        QCOMPARE(menu.byName(QStringLiteral("ip"))->level(), 1);
        QCOMPARE(menu.byName(QStringLiteral("mac"))->level(), 2);
        QCOMPARE(menu.byName(QStringLiteral("type"))->subMenu(QStringLiteral("АТОЛ")).level(), 1);
        QCOMPARE(menu.byName(QStringLiteral("type"))->subMenu(QStringLiteral("АТОЛ")).realValue(),
                 QVariant(QStringLiteral("atol")));
        QCOMPARE(menu.byName(QStringLiteral("type"))->subMenu(QStringLiteral("нет")).level(), 0);
        QVERIFY(!menu.realValue().isValid());
    }

    void setValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("realValue");
        QTest::newRow("title") << QVariant(QStringLiteral("Кассатка")) << QVariant(QStringLiteral("kassatka"));
        QTest::newRow("not a title") << QVariant(QStringLiteral("Эвотор")) << QVariant(QStringLiteral("Эвотор"));
        QTest::newRow("other case") << QVariant(QStringLiteral("атол")) << QVariant(QStringLiteral("атол"));
        QTest::newRow("boolean true") << QVariant(true) << QVariant(1);
        QTest::newRow("number of a title") << QVariant(80) << QVariant(QStringLiteral("http"));
    }
    void setValue()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, realValue);
        AMenuItem item(QStringLiteral("Тип"));
        item.addMenuVariant(QStringLiteral("АТОЛ"), QStringLiteral("atol"));
        item.addMenuVariant(QStringLiteral("Кассатка"), QStringLiteral("kassatka"));
        item.addMenuVariant(QStringLiteral("true"), 1);
        item.addMenuVariant(QStringLiteral("80"), QStringLiteral("http"));
        item.setValue(value);
        QCOMPARE(item.value(), value);
        QCOMPARE(item.realValue(), realValue);
    }

    void valueByRealValue()
    {
        AMenuItem item(QStringLiteral("Юр.лицо"));
        item.addMenuVariant(QStringLiteral("ООО Ромашка"), 7);
        item.addMenuVariant(QStringLiteral("ИП Иванов"), 9);
        item.addMenuVariant(QStringLiteral("ИП Петров"), 9);
        QCOMPARE(item.valueByRealValue(9), QVariant(QStringLiteral("ИП Иванов")));
        // A stored JSON number comes back as another numeric type.
        QCOMPARE(item.valueByRealValue(QVariant(qlonglong(7))), QVariant(QStringLiteral("ООО Ромашка")));
        QVERIFY(!item.valueByRealValue(8).isValid());
        QVERIFY(!item.valueByRealValue(QVariant()).isValid());
    }

    void duplicateVariantTitle()
    {
        AMenu menu;
        AMenuItem *item = menu.addMenuItem(QStringLiteral("Режим"), QStringLiteral("A"), QStringLiteral("mode"));
        item->addMenuVariant(QStringLiteral("A"), 1)->addMenuItem(QStringLiteral("first"));
        item->addMenuVariant(QStringLiteral("A"), 2)->addMenuItem(QStringLiteral("second"));
        QCOMPARE(item->menuNames(), (QStringList{QStringLiteral("A"), QStringLiteral("A")}));
        QCOMPARE(item->subMenu(QStringLiteral("A")).realValue(), QVariant(2));
        QCOMPARE(walk(menu.menuIterator()),
                 (QStringList{QStringLiteral("mode"), QStringLiteral("second"), QStringLiteral("second")}));
        QCOMPARE(realNames(menu.currMenu()), (QStringList{QStringLiteral("mode"), QStringLiteral("second")}));
    }

    void clearVariants()
    {
        AMenuItem item(QStringLiteral("Тип"));
        item.addMenuVariant(QStringLiteral("АТОЛ"), QStringLiteral("atol"));
        item.setValue(QStringLiteral("АТОЛ"));
        item.clearVariants();
        QVERIFY(!item.hasVariants());
        QVERIFY(item.menuNames().isEmpty());
        QCOMPARE(item.value(), QVariant(QStringLiteral("АТОЛ")));
        QCOMPARE(item.realValue(), QVariant(QStringLiteral("atol")));
    }

    void currentMenuFollowsChoices()
    {
        AMenu menu = registerForm();
        const QStringList head{QStringLiteral("Основные"), QStringLiteral("name"), QStringLiteral("uuid"),
                               QStringLiteral("type")};
        const QStringList tail{QStringLiteral("timeout"), QStringLiteral("debug")};
        QCOMPARE(realNames(menu.currMenu()),
                 (head + QStringList{QStringLiteral("ip"), QStringLiteral("port"), QStringLiteral("use_bt")} + tail));

        menu.byName(QStringLiteral("use_bt"))->setValue(true);
        QCOMPARE(realNames(menu.currMenu()),
                 (head + QStringList{QStringLiteral("ip"), QStringLiteral("port"), QStringLiteral("use_bt"),
                                     QStringLiteral("mac")} + tail));

        menu.byName(QStringLiteral("use_bt"))->setValue(false);
        QVERIFY(!realNames(menu.currMenu()).contains(QStringLiteral("mac")));

        menu.byName(QStringLiteral("type"))->setValue(QStringLiteral("Кассатка"));
        QCOMPARE(realNames(menu.currMenu()),
                 (head + QStringList{QStringLiteral("url"), QStringLiteral("port")} + tail));

        menu.byName(QStringLiteral("type"))->setValue(QStringLiteral("нет такого"));
        QCOMPARE(realNames(menu.currMenu()), head + tail);

        QVERIFY(AMenu().currMenu().isEmpty());
    }

    // Titles compare with the value under QVariant equality, so "80" chooses for 80.
    void numericTitleChooses()
    {
        AMenu menu;
        AMenuItem *port = menu.addMenuItem(QStringLiteral("Порт"), 80, QStringLiteral("port"));
        port->addMenuVariant(QStringLiteral("80"), 80)->addMenuItem(QStringLiteral("http"));
        port->addMenuVariant(QStringLiteral("443"), 443)->addMenuItem(QStringLiteral("https"));
        QCOMPARE(realNames(menu.currMenu()), (QStringList{QStringLiteral("port"), QStringLiteral("http")}));
        port->setValue(QVariant(qlonglong(443)));
        QCOMPARE(realNames(menu.currMenu()), (QStringList{QStringLiteral("port"), QStringLiteral("https")}));
    }

    void currRealSettings()
    {
        AMenu menu = registerForm();
        menu.byName(QStringLiteral("name"))->setValue(QStringLiteral("Касса 1"));
        menu.byName(QStringLiteral("uuid"))->setValue(QStringLiteral("u-1"));
        menu.byName(QStringLiteral("type"))->setValue(QStringLiteral("Кассатка"));
        const QMap<QString, QVariant> expected{
            {QStringLiteral("name"), QStringLiteral("Касса 1")},
            {QStringLiteral("uuid"), QStringLiteral("u-1")},
            {QStringLiteral("type"), QStringLiteral("kassatka")},
            {QStringLiteral("url"), QStringLiteral("http://")},
            {QStringLiteral("port"), 8080},
            {QStringLiteral("timeout"), 3000},
            {QStringLiteral("debug"), false},
        };
        QCOMPARE(menu.currRealSettings(), expected);
        QCOMPARE(std::as_const(menu).currRealSettings(), expected);
    }

    void laterItemWins()
    {
        AMenu menu;
        menu.addMenuItem(QStringLiteral("a"), 1, QStringLiteral("key"));
        menu.addMenuItem(QStringLiteral("b"), 2, QStringLiteral("key"));
        QCOMPARE(menu.currRealSettings().value(QStringLiteral("key")), QVariant(2));
    }

    void lookupByName()
    {
        AMenu menu = registerForm();
        // inside the sub-form of a variant that is not chosen
        AMenuItem *url = menu.byName(QStringLiteral("url"));
        QVERIFY(url);
        QCOMPARE(url->value(), QVariant(QStringLiteral("http://")));
        const QList<AMenuItem *> ports = menu.byNames(QStringLiteral("port"));
        QCOMPARE(ports.size(), 2);
        QCOMPARE(ports.at(0)->value(), QVariant(5555));
        QCOMPARE(ports.at(1)->value(), QVariant(8080));
        QCOMPARE(menu.byName(QStringLiteral("port")), ports.at(0));
        QVERIFY(!menu.byName(QStringLiteral("Port")));
        QVERIFY(menu.byNames(QStringLiteral("nothing")).isEmpty());

        // writes through the answer land in the tree
        url->setErrorText(QStringLiteral("Неверный адрес"));
        QCOMPARE(std::as_const(menu).byName(QStringLiteral("url"))->errorText(), QStringLiteral("Неверный адрес"));
    }

    void depthFirstOrder()
    {
        const AMenu menu = registerForm();
        QCOMPARE(walk(menu.menuIterator()),
                 (QStringList{QStringLiteral("Основные"), QStringLiteral("name"), QStringLiteral("uuid"),
                              QStringLiteral("type"), QStringLiteral("ip"), QStringLiteral("port"),
                              QStringLiteral("use_bt"), QStringLiteral("mac"), QStringLiteral("url"),
                              QStringLiteral("port"), QStringLiteral("timeout"), QStringLiteral("debug")}));
    }

    // An item whose variants end the tree, and variants without items.
    void depthFirstEdges()
    {
        AMenu menu;
        AMenuItem *a = menu.addMenuItem(QStringLiteral("a"));
        a->addMenuVariant(QStringLiteral("empty"), 0);
        AMenuItem *b = a->addMenuVariant(QStringLiteral("x"), 1)->addMenuItem(QStringLiteral("b"));
        b->addMenuVariant(QStringLiteral("y"), 2)->addMenuItem(QStringLiteral("c"));
        a->addMenuVariant(QStringLiteral("z"), 3)->addMenuItem(QStringLiteral("d"));
        QCOMPARE(walk(menu.menuIterator()),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
        QVERIFY(!AMenu().menuIterator().hasNext());
        QVERIFY(!AMenu().devideByLevelIteratorBegin().hasNext());
    }

    void levelByLevelOrder()
    {
        const AMenu menu = registerForm();
        QCOMPARE(walk(menu.devideByLevelIteratorBegin()),
                 (QStringList{QStringLiteral("Основные"), QStringLiteral("name"), QStringLiteral("uuid"),
                              QStringLiteral("type"), QStringLiteral("timeout"), QStringLiteral("debug"),
                              QStringLiteral("ip"), QStringLiteral("port"), QStringLiteral("use_bt"),
                              QStringLiteral("url"), QStringLiteral("port"), QStringLiteral("mac")}));
    }

    void levelByLevelAnswersItsOwnCopies()
    {
        const AMenu menu = registerForm();
        AMenuDevideByLevelIterator it = menu.devideByLevelIteratorBegin();
        QList<AMenuItem *> seen;
        while (it.hasNext())
            seen << it.next();
        for (AMenuItem *item : std::as_const(seen))
            item->setErrorText(QStringLiteral("x"));
        QCOMPARE(seen.first()->errorText(), QStringLiteral("x")); // still valid
        AMenuIterator all = menu.menuIterator();
        while (all.hasNext())
            QVERIFY(all.next()->errorText().isEmpty());
    }

    void equality()
    {
        AMenuItem a(QStringLiteral("Порт"), 1);
        AMenuItem b(QStringLiteral("Порт"), 2, QStringLiteral("other"));
        QVERIFY(a == b);
        QVERIFY(a != AMenuItem(QStringLiteral("порт"), 1));

        AMenu first;
        first.addMenuItem(QStringLiteral("x"), 1);
        first.addMenuItem(QStringLiteral("y"), 2);
        AMenu second;
        second.setLevel(3);
        second.addMenuItem(QStringLiteral("x"), 5);
        second.addMenuItem(QStringLiteral("y"), 6);
        QVERIFY(first == second);
        second.addMenuItem(QStringLiteral("z"));
        QVERIFY(first != second);
        AMenu swapped;
        swapped.addMenuItem(QStringLiteral("y"));
        swapped.addMenuItem(QStringLiteral("x"));
        QVERIFY(first != swapped);
    }

    void copiesAreIndependent()
    {
        AMenu original = registerForm();
        AMenu copy = original;
        copy.byName(QStringLiteral("mac"))->setValue(QStringLiteral("AA:BB"));
        copy.byName(QStringLiteral("type"))->setValue(QStringLiteral("Кассатка"));
        QCOMPARE(original.byName(QStringLiteral("mac"))->value(), QVariant(QString()));
        QCOMPARE(original.currRealSettings().value(QStringLiteral("type")), QVariant(QStringLiteral("atol")));

        // Pointers taken before a copy write only into their own tree once it is detached.
        QList<AMenuItem *> current = original.currMenu();
        AMenu snapshot = original;
        snapshot.detach();
        current.at(1)->setValue(QStringLiteral("Касса 2"));
        QCOMPARE(original.byName(QStringLiteral("name"))->value(), QVariant(QStringLiteral("Касса 2")));
        QCOMPARE(snapshot.byName(QStringLiteral("name"))->value(), QVariant(QString()));
    }

    void jsonRoundTrip()
    {
        AMenu menu = registerForm();
        AMenuItem *name = menu.byName(QStringLiteral("name"));
        name->setComment(QStringLiteral("Как касса видна в списке"));
        name->setErrorText(QStringLiteral("Имя не может быть пустым"));
        name->setLoading(true);
        name->setOnlyVariants(true);
        menu.byName(QStringLiteral("use_bt"))->setValue(true);

        const QJsonObject json = menu.toJson();
        // through text, as it would be stored
        const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
        AMenu back;
        QVERIFY(back.fromJson(reread));
        QCOMPARE(back.toJson(), json);

        const AMenuItem *title = back.byName(QStringLiteral("Основные"));
        QVERIFY(title->isTitle());
        QVERIFY(!title->value().isValid());
        const AMenuItem *readName = back.byName(QStringLiteral("name"));
        QCOMPARE(readName->name(), QStringLiteral("Имя"));
        QCOMPARE(readName->comment(), QStringLiteral("Как касса видна в списке"));
        QVERIFY(readName->isRequired());
        QVERIFY(readName->errorText().isEmpty());
        QVERIFY(!readName->loading());
        QVERIFY(!readName->onlyVariants());
        QCOMPARE(back.byName(QStringLiteral("uuid"))->usefulLevel(), Hidden);
        QCOMPARE(back.byName(QStringLiteral("mac"))->level(), 2);
        QCOMPARE(back.byName(QStringLiteral("debug"))->widgetType(), QString());
        QCOMPARE(back.byName(QStringLiteral("port"))->value().toInt(), 5555);
        QCOMPARE(back.byName(QStringLiteral("type"))->menuNames(),
                 (QStringList{QStringLiteral("АТОЛ"), QStringLiteral("Кассатка")}));
        QCOMPARE(back.byName(QStringLiteral("type"))->subMenu(QStringLiteral("Кассатка")).realValue(),
                 QVariant(QStringLiteral("kassatka")));
        QCOMPARE(realNames(back.currMenu()), realNames(menu.currMenu()));
        QCOMPARE(QJsonObject::fromVariantMap(back.currRealSettings()),
                 QJsonObject::fromVariantMap(menu.currRealSettings()));
    }

    void jsonKeys()
    {
        AMenu menu;
        AMenuItem *item = menu.addMenuItem(QStringLiteral("Тип"), QStringLiteral("А"), QStringLiteral("type"));
        item->addMenuVariant(QStringLiteral("А"), 1);
        const QJsonObject json = menu.toJson();
        QCOMPARE(json.value(QStringLiteral("level")).toInt(), 0);
        QVERIFY(json.value(QStringLiteral("real_value")).isNull());
        const QJsonObject written = json.value(QStringLiteral("items")).toArray().first().toObject();
        QCOMPARE(written.keys(),
                 (QStringList{QStringLiteral("comment"), QStringLiteral("isRequired"), QStringLiteral("isTitle"),
                              QStringLiteral("level"), QStringLiteral("m_menu_names"), QStringLiteral("name"),
                              QStringLiteral("options"), QStringLiteral("real_name"), QStringLiteral("real_value"),
                              QStringLiteral("usefulLevel"), QStringLiteral("value")}));
        QCOMPARE(written.value(QStringLiteral("options")).toObject().value(QStringLiteral("А")).toObject()
                     .value(QStringLiteral("real_value")).toInt(),
                 1);
    }

    void jsonWithoutItems()
    {
        AMenu menu;
        QVERIFY(!menu.fromJson(QJsonObject{{QStringLiteral("level"), 2}, {QStringLiteral("real_value"), 7}}));
        QCOMPARE(menu.level(), 2);
        QCOMPARE(menu.realValue().toInt(), 7);
        QVERIFY(!menu.fromJson(QJsonObject{{QStringLiteral("items"), QJsonArray()}}));
        QVERIFY(!menu.fromJson(QJsonObject{{QStringLiteral("items"), QStringLiteral("x")}}));
        QVERIFY(menu.items().isEmpty());
    }

    // A title listed twice must not read its sub-form twice.
    void jsonDuplicateTitle()
    {
        AMenu menu;
        AMenuItem *item = menu.addMenuItem(QStringLiteral("Режим"), QStringLiteral("A"), QStringLiteral("mode"));
        item->addMenuVariant(QStringLiteral("A"), 1);
        item->addMenuVariant(QStringLiteral("A"), 2)->addMenuItem(QStringLiteral("only"));
        AMenu back;
        back.fromJson(menu.toJson());
        QCOMPARE(realNames(back.currMenu()), (QStringList{QStringLiteral("mode"), QStringLiteral("only")}));
        QCOMPARE(back.byName(QStringLiteral("mode"))->menuNames().size(), 2);
    }

    void streamRoundTrip()
    {
        AMenu menu = registerForm();
        menu.byName(QStringLiteral("type"))->setValue(QStringLiteral("Кассатка"));
        menu.byName(QStringLiteral("name"))->setComment(QStringLiteral("подсказка"));
        menu.byName(QStringLiteral("name"))->setErrorText(QStringLiteral("ошибка"));

        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << menu;
        }
        AMenu back;
        {
            QDataStream in(bytes);
            in >> back;
            QCOMPARE(in.status(), QDataStream::Ok);
            QVERIFY(in.atEnd());
        }
        QCOMPARE(back.toJson(), menu.toJson());
        QVERIFY(back.byName(QStringLiteral("name"))->errorText().isEmpty());
        QCOMPARE(back.byName(QStringLiteral("debug"))->widgetType(), QString());
        QCOMPARE(back.currRealSettings(), menu.currRealSettings());
        QCOMPARE(back.byName(QStringLiteral("port"))->value(), QVariant(5555));

        // a cut stream stops instead of reading on
        AMenu cut;
        QDataStream in(bytes.left(bytes.size() / 2));
        in >> cut;
        QVERIFY(in.status() != QDataStream::Ok);
    }

    // The list model hands whole trees to the user interface and back in a QVariant.
    void variantHoldsMenu()
    {
        const AMenu menu = registerForm();
        const QVariant v = QVariant::fromValue(menu);
        QCOMPARE(v.value<AMenu>().toJson(), menu.toJson());
        AMenu renamed = menu;
        renamed.byName(QStringLiteral("name"))->setName(QStringLiteral("Название"));
        QVERIFY(v == QVariant::fromValue(menu));
        QVERIFY(v != QVariant::fromValue(renamed));

        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << v;
        }
        QVariant back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(back.value<AMenu>().toJson(), menu.toJson());
    }
};

QTEST_GUILESS_MAIN(TestAMenu)
#include "tst_amenu.moc"

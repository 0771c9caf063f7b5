// The portrait menu page alone in a 375 × 812 window, on the real core and its menu page
// controller over a migrated point.db: the category rows, the search, a dish's card and the
// controller switched on and off with the page.
#include "../../mainroad/DemoPointHarness.h"
#include "QmlAppCore.h"
#include "core/MoneyFormatter.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "records/Order.h"
#include "records/Shift.h"
#include "services/db/DBService.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlQuery>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kPatience = 30000;
const QString kOrder = QStringLiteral("00000000-0000-0000-0000-0000000000o1");
const QString kShift = QStringLiteral("00000000-0000-0000-0000-0000000000s1");

// Categories: Кухня (1) with Супы (11 > Холодные супы 111 > Свекольники 1111) and Горячее (12); Бар (2).
bool seed(QSqlDatabase db)
{
    QSqlQuery query(db);
    const QStringList statements{
        QStringLiteral("INSERT INTO menu_category (id, uuid, parent_id, name, icon_color, background_color) VALUES "
                       "(1, 'c1', NULL, 'Кухня', '', ''), (2, 'c2', NULL, 'Бар', '', ''), "
                       "(11, 'c11', '1', 'Супы', '#F36E0E', '#FAE3D2'), (12, 'c12', '1', 'Горячее', '', ''), "
                       "(111, 'c111', '11', 'Холодные супы', '', ''), (1111, 'c1111', '111', 'Свекольники', '', '')"),
        QStringLiteral("INSERT INTO menu (id, uuid, category_id, name, price, is_bulk, is_active, is_free_price, "
                       "sort_position, measurement, description, compound, allergens, kilocalories, protein, fat, "
                       "carbohydrate, created_at, updated_at) VALUES "
                       "(1, 'm1', 11, 'Борщ', 32000, 0, 1, 0, 1, 'порц', 'Наваристый борщ со сметаной', "
                       "'свёкла, капуста, говядина', 'лактоза', 250.5, 12, 10.25, 20, 0, 0), "
                       "(2, 'm2', 111, 'Окрошка', 27000, 0, 1, 0, 2, 'порц', '', '', '', NULL, NULL, NULL, NULL, 0, 0), "
                       "(6, 'm6', 1111, 'Свекольник', 24000, 0, 1, 0, 6, 'порц', '', '', '', NULL, NULL, NULL, NULL, 0, 0), "
                       "(3, 'm3', 12, 'Стейк', 176390, 0, 1, 0, 3, 'шт', '', '', '', NULL, NULL, NULL, NULL, 0, 0), "
                       "(4, 'm4', 2, 'Пиво светлое', 25000, 1, 1, 0, 4, 'л', '', '', '', NULL, NULL, NULL, NULL, 0, 0), "
                       "(5, 'm5', 2, 'Чай чёрный', 17639, 0, 1, 0, 5, 'шт', '<b>Крепкий</b>', '', '', NULL, NULL, "
                       "NULL, NULL, 0, 0)"),
        QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, created_at) VALUES ('%1', '%2', 1, 1)")
            .arg(kOrder, kShift),
        QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, created_at) "
                       "VALUES ('r1', '%1', '%2', 'full', 1)")
            .arg(kShift, kOrder),
        QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, quantity, price, total, created_at) "
                       "VALUES ('i1', 'r1', 1, 1, 32000, 32000, 1), ('i2', 'r1', 1, 1, 32000, 32000, 2)"),
    };
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            qWarning() << statement << query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace

class TestMMenuPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<QmlAppCore> m_core;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0)); }
    QQuickItem *page() const { return window()->property("page").value<QQuickItem *>(); }
    QObject *controller() const { return m_core->menuPage(); }
    QQuickItem *item(const QString &name) const { return page()->findChild<QQuickItem *>(name); }

    static QQuickItem *shown(QQuickItem *scope, const std::function<bool(QQuickItem *)> &match)
    {
        return DemoPointHarness::shown(scope, match);
    }
    QQuickItem *shown(const QString &name) const
    {
        return shown(window()->contentItem(), [&name](QQuickItem *candidate) { return candidate->objectName() == name; });
    }

    // As a finger taps what the window has drawn: a row just shown is placed by the next frame.
    [[nodiscard]] bool tap(QQuickItem *target) const { return DemoPointHarness::tap(window(), target, kPatience); }
    // A tap on a dish's name, which the press area under the whole tile takes, once the tile is placed.
    [[nodiscard]] bool tapName(QQuickItem *dish) const
    {
        return DemoPointHarness::readyToTap(window(), dish, kPatience)
            && DemoPointHarness::tapCentre(window(), dish->findChild<QQuickItem *>(QStringLiteral("mmenudelegate.name")));
    }

    // The names of the dishes the grid holds, in its order.
    QStringList dishes() const
    {
        auto *model = qvariant_cast<QAbstractItemModel *>(controller()->property("filterMenuModel"));
        QStringList names;
        const int role = model->roleNames().key("name");
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data(role).toString();
        return names;
    }
    // The grid's tile of that dish; a tile the grid has let go (its row gone) may linger until it is deleted.
    QQuickItem *tile(int menuId, const QString &name) const
    {
        const QString objectName = QStringLiteral("mmenuview.tile.%1").arg(menuId);
        return shown(window()->contentItem(), [&](QQuickItem *candidate) {
            return candidate->objectName() == objectName && candidate->property("name").toString() == name;
        });
    }
    int gridCount() const { return item(QStringLiteral("mmenupage.menu_view"))->property("count").toInt(); }
    int pathLength() const { return controller()->property("pathLength").toInt(); }
    // Back and home follow the path's length.
    bool pathButtonsFollow() const
    {
        const bool back = shown(QStringLiteral("menupage.category_back")) != nullptr;
        const bool home = shown(QStringLiteral("menupage.category_home")) != nullptr;
        return back == (pathLength() > 2) && home == (pathLength() > 3);
    }
    int chipIndex() const { return item(QStringLiteral("mmenupage.category_view"))->property("currentIndex").toInt(); }
    int tileIndex() const { return item(QStringLiteral("mmenupage.subcategory_view"))->property("currentIndex").toInt(); }

    void grab(const QString &name)
    {
        QQuickWindow *shown = window();
        DemoPointHarness::grabInBothThemes(
            shown, [shown](const QString &theme) { QMetaObject::invokeMethod(shown, "setTheme", Q_ARG(QVariant, theme)); },
            name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        {
            DBService database;
            database.run();
            QVERIFY(database.connection().isOpen());
            QVERIFY(seed(database.connection()));
        }
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_core = std::make_unique<QmlAppCore>(m_engine.get(), AppCore::Start::Now);
        QTRY_VERIFY_WITH_TIMEOUT(m_core->isReady(), kPatience);
        // No back office answers here: the lists are read as after a first exchange.
        m_core->env()->updateAllModels();
        QTRY_COMPARE_WITH_TIMEOUT(m_core->env()->menuCategoriesModel.rowCount(), 6, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(m_core->env()->menuModel.rowCount(), 6, kPatience);
        Shift shift;
        shift.set_uuid(kShift);
        m_core->env()->generalShift.set(shift);
        Order order;
        order.uuid = kOrder;
        order.number = 1;
        m_core->env()->order.set(order);

        m_engine->loadData("import QtQuick\nimport zt4App\n"
                           "Window {\n"
                           "    property alias page: _page\n"
                           "    function setTheme(name) { Theme.theme = name }\n"
                           "    width: 375; height: 812; visible: true\n"
                           "    color: Theme.colorBackgroundMain\n"
                           "    MMenuPage { id: _page; anchors.fill: parent }\n"
                           "}\n",
                           QUrl(QStringLiteral("qrc:/mmenupage/Window.qml")));
        QVERIFY(window());
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(window(), kPatience));
    }

    void cleanupTestCase()
    {
        if (window())
            window()->hide();
        QCoreApplication::processEvents();
        m_engine.reset();
        m_core.reset();
    }

    // Shown, the page switches the controller on, which reads the menu; hidden, off.
    void controllerFollowsThePage()
    {
        ReceiptItemViewModel *lines = m_core->menuPage()->receiptItemViewModel();
        QTRY_VERIFY_WITH_TIMEOUT(lines->isEnabled(), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(gridCount() > 0, kPatience);
        page()->setVisible(false);
        QVERIFY(!lines->isEnabled());
        page()->setVisible(true);
        QVERIFY(lines->isEnabled());
    }

    // The walk through the category tree with the rows' own taps.
    void byCategory()
    {
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage.category.1")), kPatience);
        QVERIFY(tap(shown(QStringLiteral("menupage.category.1"))));
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), (QStringList{"Борщ", "Окрошка", "Стейк", "Свекольник"}), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(gridCount(), 4, kPatience);
        QVERIFY(item(QStringLiteral("mmenupage.subcategory_view"))->isVisible());
        QVERIFY(shown(QStringLiteral("menupage.subcategory.11")));
        QVERIFY(shown(QStringLiteral("menupage.subcategory.12")));
        QCOMPARE(tileIndex(), -1);
        QCOMPARE(pathLength(), 2);
        QVERIFY(pathButtonsFollow());
        // The soup's tile shows the dish's lines in the order, and its price in roubles.
        QQuickItem *soup = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((soup = tile(1, QStringLiteral("Борщ"))), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(soup->property("count").toInt(), 2, kPatience);
        QVERIFY(!soup->findChild<QQuickItem *>(QStringLiteral("mmenudelegate.add"))->isVisible());
        QCOMPARE(soup->findChild<QQuickItem *>(QStringLiteral("mmenudelegate.price"))->property("text").toString(),
                 QStringLiteral("320,00"));
        QQuickItem *steak = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((steak = tile(3, QStringLiteral("Стейк"))), kPatience);
        QCOMPARE(steak->findChild<QQuickItem *>(QStringLiteral("mmenudelegate.price"))->property("text").toString(),
                 QStringLiteral("1 763,90"));
        QVERIFY(steak->findChild<QQuickItem *>(QStringLiteral("mmenudelegate.add"))->isVisible());
        grab(QStringLiteral("MMain-menu-page"));

        // Soups have children: the chips step down to the kitchen's children, the tiles to the soups'.
        QVERIFY(tap(shown(QStringLiteral("menupage.subcategory.11"))));
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), (QStringList{"Борщ", "Окрошка", "Свекольник"}), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage.subcategory.111")), kPatience);
        QVERIFY(shown(QStringLiteral("menupage.category.11")));
        QVERIFY(shown(QStringLiteral("menupage.category.12")));
        QCOMPARE(chipIndex(), 0);
        QCOMPARE(tileIndex(), -1);
        QCOMPARE(pathLength(), 3);
        QVERIFY(pathButtonsFollow());

        // One level deeper: the home button too.
        QVERIFY(tap(shown(QStringLiteral("menupage.subcategory.111"))));
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), (QStringList{"Окрошка", "Свекольник"}), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage.subcategory.1111")), kPatience);
        QCOMPARE(pathLength(), 4);
        QVERIFY(pathButtonsFollow());

        // A leaf: the dishes narrow, the rows stay.
        QVERIFY(tap(shown(QStringLiteral("menupage.subcategory.1111"))));
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), QStringList{"Свекольник"}, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(gridCount(), 1, kPatience);
        QVERIFY(shown(QStringLiteral("menupage.category.111")));
        QVERIFY(pathButtonsFollow());

        // Back one level: the tiles lose their mark, the chips keep theirs.
        const int before = chipIndex();
        const int length = pathLength();
        QVERIFY(tap(shown(QStringLiteral("menupage.category_back"))));
        QTRY_VERIFY_WITH_TIMEOUT(pathLength() < length, kPatience);
        QCOMPARE(tileIndex(), -1);
        QCOMPARE(chipIndex(), before);
        QVERIFY(pathButtonsFollow());

        // Home: the top level, no chip marked.
        if (!shown(QStringLiteral("menupage.category_home")))
            QVERIFY(tap(shown(QStringLiteral("menupage.subcategory.111"))));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage.category_home")), kPatience);
        QVERIFY(tap(shown(QStringLiteral("menupage.category_home"))));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage.category.2")), kPatience);
        QVERIFY(shown(QStringLiteral("menupage.category.1")));
        QCOMPARE(chipIndex(), -1);
        QCOMPARE(tileIndex(), -1);
        QVERIFY(pathButtonsFollow());
    }

    // The search narrows the dishes of the chosen category by name; its close icon empties it first.
    void search()
    {
        QVERIFY(tap(shown(QStringLiteral("menupage.category.2"))));
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), (QStringList{"Пиво светлое", "Чай чёрный"}), kPatience);
        QQuickItem *field = item(QStringLiteral("mmenupage.search_input"));
        QVERIFY(!field->isVisible());
        QCOMPARE(field->width(), 0.0);
        QVERIFY(tap(shown(QStringLiteral("mmenupage.search_button"))));
        QVERIFY(field->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(field->width(), page()->width() - 16, kPatience);
        QCOMPARE(field->x() + field->width(), page()->width() - 8);
        field->setProperty("text", QStringLiteral("ЧАЙ"));
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), QStringList{"Чай чёрный"}, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(gridCount(), 1, kPatience);
        grab(QStringLiteral("MMain-menu-page-search"));
        field->setProperty("text", QStringLiteral("борщ"));
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), QStringList{}, kPatience);
        QMetaObject::invokeMethod(field, "afterIconClicked");
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!field->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(dishes(), (QStringList{"Пиво светлое", "Чай чёрный"}), kPatience);
    }

    // A tile's tap opens the card of that dish; the amounts are roubles and kopecks.
    void drawerShowsTheTappedDish()
    {
        QObject *drawer = page()->findChild<QObject *>(QStringLiteral("mmenupage.drawer"));
        QVERIFY(drawer);
        QCOMPARE(drawer->property("opened").toBool(), false);
        const QStringList bar{"Пиво светлое", "Чай чёрный"};
        if (dishes() != bar) {
            QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("menupage.category.2")), kPatience);
            QVERIFY(tap(shown(QStringLiteral("menupage.category.2"))));
            QTRY_COMPARE_WITH_TIMEOUT(dishes(), bar, kPatience);
        }
        QQuickItem *tea = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tea = tile(5, QStringLiteral("Чай чёрный"))), kPatience);
        QVERIFY(tapName(tea));
        QTRY_VERIFY_WITH_TIMEOUT(drawer->property("opened").toBool(), kPatience);
        QCOMPARE(drawer->property("name").toString(), QStringLiteral("Чай чёрный"));
        QCOMPARE(drawer->property("price").toInt(), 17639);
        auto *content = drawer->property("contentItem").value<QQuickItem *>();
        QCOMPARE(content->findChild<QQuickItem *>(QStringLiteral("mmenuinfodrawer.price"))->property("text").toString(),
                 QStringLiteral("176,39"));
        // Outside text, shown as it is.
        auto *description = content->findChild<QQuickItem *>(QStringLiteral("mmenuinfodrawer.description"));
        QCOMPARE(description->property("text").toString(), QStringLiteral("<b>Крепкий</b>"));
        QCOMPARE(description->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!content->findChild<QQuickItem *>(QStringLiteral("mmenuinfodrawer.composition"))->isVisible());
        QVERIFY(!content->findChild<QQuickItem *>(QStringLiteral("mmenuinfodrawer.old_price"))->isVisible());
        QVERIFY(drawer->property("height").toDouble() <= window()->height() * 0.66 + 40 + 0.5);
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!drawer->property("visible").toBool(), kPatience);

        // The soup, with its composition, allergens and nutrition.
        QVERIFY(tap(shown(QStringLiteral("menupage.category.1"))));
        QQuickItem *soup = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((soup = tile(1, QStringLiteral("Борщ"))), kPatience);
        QVERIFY(tapName(soup));
        QTRY_VERIFY_WITH_TIMEOUT(drawer->property("opened").toBool(), kPatience);
        QCOMPARE(drawer->property("name").toString(), QStringLiteral("Борщ"));
        QCOMPARE(drawer->property("compositionModel").toStringList(), QStringList{"свёкла, капуста, говядина"});
        QCOMPARE(drawer->property("allergensModel").toStringList(), QStringList{"лактоза"});
        const QVariantList nutrition = drawer->property("nutritionModel").toList();
        QCOMPARE(nutrition.size(), 4);
        QCOMPARE(nutrition.at(0).toMap().value("quantity").toString(), QStringLiteral("250,50"));
        QCOMPARE(nutrition.at(2).toMap().value("quantity").toString(), QStringLiteral("10,25"));
        QVERIFY(content->findChild<QQuickItem *>(QStringLiteral("mmenuinfodrawer.composition"))->isVisible());
        grab(QStringLiteral("MMain-menu-page-drawer"));
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!drawer->property("visible").toBool(), kPatience);
    }

    void nextAndBack()
    {
        QSignalSpy next(page(), SIGNAL(nextClicked()));
        QSignalSpy back(page(), SIGNAL(backClicked()));
        QVERIFY(tap(shown(QStringLiteral("mmenupage.next_button"))));
        QCOMPARE(next.size(), 1);
        // The button carries the current order's total.
        const qint64 total = controller()->property("totalAmount").toLongLong();
        QCOMPARE(shown(QStringLiteral("mmenupage.next_button"))->property("afterText").toString(),
                 MoneyFormatter().formatMoney(total) + QStringLiteral(" ") + m_core->property("qmlEnv").value<QObject *>()->property("currency").toString());
        QVERIFY(tap(shown(QStringLiteral("mheaderwidget.button_back"))));
        QCOMPARE(back.size(), 1);
        const int number = m_core->property("qmlEnv").value<QObject *>()->property("orderNumber").toInt();
        QCOMPARE(shown(QStringLiteral("mheaderwidget.title"))->property("text").toString(),
                 number ? QStringLiteral("Заказы #%1").arg(number) : QStringLiteral("Заказы"));
    }
};

// As the entry runs the terminal; the back office's port is held, and nothing answers on it.
int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMMenuPage>(argc, argv);
}

#include "tst_mmenupage.moc"

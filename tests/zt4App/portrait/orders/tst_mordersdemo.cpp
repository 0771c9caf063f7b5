// The portrait orders page on the real core over the demo point: the point's orders with the
// dates point.db holds, a status chip and the search narrowing the list, and the group tiles
// counting as the controller does.
#include "zt4App/mainroad/DemoPointHarness.h"
#include "QmlAppCore.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {
constexpr int kPatience = 30000;
}

class TestPortraitOrdersDemo : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;
    std::unique_ptr<QObject> m_portrait;
    QStringList m_orders;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    QObject *item(const QString &name) const { return root() ? root()->findChild<QObject *>(name) : nullptr; }
    auto *portrait() const { return qobject_cast<QQuickWindow *>(m_portrait.get()); }
    QQuickItem *page() const { return portrait() ? portrait()->contentItem() : nullptr; }
    QObject *controller() const { return m_core->property("orderPage").value<QObject *>(); }

    static QQuickItem *shown(QQuickItem *scope, const QString &name) { return DemoPointHarness::shown(scope, name); }

    QString currentPage() const { return DemoPointHarness::currentPage(root()); }
    [[nodiscard]] bool tap(QQuickItem *target) const { return DemoPointHarness::tapCentre(portrait(), target); }

    void runAction(const QString &name, const QJsonObject &args = QJsonObject())
    {
        QMetaObject::invokeMethod(m_core, "runAction", Q_ARG(QString, name), Q_ARG(QJsonObject, args));
    }

    QList<QVariantList> read(const QString &sql) const { return DemoPointHarness::readPoint(sql); }

    // The order tiles the list shows, by their number text.
    QStringList shownNumbers() const
    {
        QStringList numbers;
        QQuickItem *list = shown(page(), QStringLiteral("morderlistview.list"));
        if (!list)
            return numbers;
        for (int i = 0; i < 50; ++i) {
            QQuickItem *tile = shown(list, QStringLiteral("morderlistview.order") + QString::number(i));
            if (!tile)
                break;
            if (QQuickItem *number = shown(tile, QStringLiteral("morder.number")))
                numbers << number->property("text").toString();
        }
        numbers.sort();
        return numbers;
    }

    QStringList storedNumbers(const QString &where = QString()) const
    {
        QStringList numbers;
        for (const QVariantList &row : read(QStringLiteral("SELECT number FROM `order` WHERE uuid IN ('%1')%2")
                                                .arg(m_orders.join(QStringLiteral("','")), where)))
            numbers << QStringLiteral("#") + row.value(0).toString();
        numbers.sort();
        return numbers;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(DemoPointHarness::atPinPage(root(), m_core));

        // The administrator opens the shift and two orders, at tables 1 and 2, through the
        // terminal's own flows; the first goes on to "ready".
        auto *desktop = qobject_cast<QQuickWindow *>(root());
        desktop->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(desktop, kPatience));
        QVERIFY(DemoPointHarness::openShiftAsAdministrator(root(), m_core));
        for (int table : {1, 2}) {
            const QString before = m_core->env()->order.value().uuid;
            runAction(QStringLiteral("create_order_clicked"), {{QStringLiteral("table_id"), table}});
            QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("menupage"), kPatience);
            QTRY_VERIFY_WITH_TIMEOUT(m_core->env()->order.value().uuid != before, kPatience);
            const QString uuid = m_core->env()->order.value().uuid;
            QTRY_VERIFY_WITH_TIMEOUT(!read(QStringLiteral("SELECT uuid FROM `order` WHERE uuid = '%1'").arg(uuid)).isEmpty(),
                                     kPatience);
            m_orders << uuid;
        }
        runAction(QStringLiteral("change_order_status_clicked"),
                  {{QStringLiteral("order_uuid"), m_orders.first()}, {QStringLiteral("order_status"), QStringLiteral("ready")}});
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT status FROM `order` WHERE uuid = '%1'").arg(m_orders.first()))
                                      .value(0).value(0).toString(),
                                  QStringLiteral("ready"), kPatience);

        // The portrait orders page in a phone-sized window of its own, on the same core.
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport zt4App\n"
                          "Window { width: 375; height: 812; visible: true; color: Theme.colorBackgroundMain\n"
                          "  MOrdersPage { objectName: \"morderspage\"; anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/zt4App/PortraitOrdersHost.qml")));
        m_portrait.reset(component.create());
        QVERIFY2(portrait(), qPrintable(component.errorString()));
        portrait()->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(portrait(), kPatience));
    }

    void cleanupTestCase()
    {
        if (portrait())
            portrait()->hide();
        QCoreApplication::processEvents();
        m_portrait.reset();
        DemoPointHarness::tearDown(m_engine, m_core, m_office);
    }

    // Every order of the hall shows with its number and the opening time point.db holds, in
    // Russian; the tile of orders counts them as the controller does.
    void ordersWithTheirDates()
    {
        QTRY_COMPARE_WITH_TIMEOUT(shownNumbers(), storedNumbers(), kPatience);
        const QLocale russian(QStringLiteral("ru_RU"));
        QQuickItem *list = shown(page(), QStringLiteral("morderlistview.list"));
        for (int i = 0; i < m_orders.size(); ++i) {
            QQuickItem *tile = shown(list, QStringLiteral("morderlistview.order") + QString::number(i));
            QVERIFY(tile);
            const QString number = shown(tile, QStringLiteral("morder.number"))->property("text").toString().mid(1);
            const QVariantList stored = read(QStringLiteral("SELECT o.created_at, t.name FROM `order` o JOIN `table` t ON t.id = o.table_id "
                                                            "WHERE o.number = %1 AND o.uuid IN ('%2')")
                                                 .arg(number, m_orders.join(QStringLiteral("','"))))
                                            .value(0);
            QCOMPARE(stored.size(), 2);
            const QDateTime opened = QDateTime::fromSecsSinceEpoch(stored.at(0).toLongLong());
            QCOMPARE(opened.date().year(), QDate::currentDate().year());
            QCOMPARE(shown(tile, QStringLiteral("morder.openDate"))->property("text").toString(),
                     russian.toString(opened, QStringLiteral("dd MMM hh:mm")));
            QCOMPARE(shown(tile, QStringLiteral("morder.table"))->property("text").toString(),
                     stored.at(1).toString() + QStringLiteral(" стол"));
        }

        QQuickItem *orders = shown(page(), QStringLiteral("mordersgroup.tile0"));
        QQuickItem *deliveries = shown(page(), QStringLiteral("mordersgroup.tile1"));
        QVERIFY(orders && deliveries);
        const int local = controller()->property("allLocalOrdersCount").toInt();
        QVERIFY(local >= m_orders.size());
        QCOMPARE(shown(orders, QStringLiteral("morderGroup.count"))->property("text").toString(), QString::number(local));
        QCOMPARE(shown(deliveries, QStringLiteral("morderGroup.count"))->property("text").toString(),
                 QString::number(controller()->property("allDeliveryOrdersCount").toInt()));
        QCOMPARE(shown(page(), QStringLiteral("orderstatusview.all"))->property("count").toInt(), local);
        DemoPointHarness::grabInBothThemes(portrait(), m_core, QStringLiteral("MMain-orders-demo"));
    }

    // The "Готов" chip keeps the ready order alone; "Все" brings both back.
    void chipNarrowsTheList()
    {
        QQuickItem *chips = shown(page(), QStringLiteral("orderstatusview.chips"));
        QVERIFY(chips);
        // The chips are made anew as the counts reload: each step finds the chip again.
        const auto readyChip = [chips]() {
            return DemoPointHarness::shown(chips, [](QQuickItem *chip) {
                return chip->objectName().startsWith(QLatin1String("orderstatusview.chip"))
                    && chip->property("statusName").toString() == QStringLiteral("Готов");
            });
        };
        // The count follows the status change as the list reloads.
        QTRY_VERIFY_WITH_TIMEOUT(readyChip() && readyChip()->property("count").toInt() == 1, kPatience);
        // The row of five statuses is wider than the phone: the chip is brought in first.
        QTRY_VERIFY_WITH_TIMEOUT(readyChip()
                                 && QMetaObject::invokeMethod(shown(page(), QStringLiteral("morderlistview.statusview")),
                                                              "scrollToChip",
                                                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(readyChip())))
                                 && DemoPointHarness::underFinger(portrait(), readyChip()),
                                 kPatience);
        QQuickItem *ready = readyChip();
        QVERIFY(tap(ready));
        QTRY_COMPARE_WITH_TIMEOUT(shownNumbers(), storedNumbers(QStringLiteral(" AND status = 'ready'")), kPatience);
        QCOMPARE(shownNumbers().size(), 1);
        DemoPointHarness::grabInBothThemes(portrait(), m_core, QStringLiteral("MMain-orders-demo-ready"));
        QQuickItem *all = shown(page(), QStringLiteral("orderstatusview.all"));
        shown(page(), QStringLiteral("morderlistview.statusview"))->setProperty("contentX", 0);
        QTRY_VERIFY_WITH_TIMEOUT(DemoPointHarness::underFinger(portrait(), all), kPatience);
        QVERIFY(tap(all));
        QTRY_COMPARE_WITH_TIMEOUT(shownNumbers(), storedNumbers(), kPatience);
    }

    // The search field narrows by the order's number; emptied, it shows all again.
    void searchNarrowsTheList()
    {
        QVERIFY(tap(shown(page(), QStringLiteral("morderslist.search_button"))));
        QQuickItem *search = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((search = shown(page(), QStringLiteral("morderslist.search"))), kPatience);
        const QString second = storedNumbers(QStringLiteral(" AND uuid = '%1'").arg(m_orders.last())).value(0).mid(1);
        QVERIFY(!second.isEmpty());
        // Typed text, never a pattern: every order whose number holds it, and only those.
        const QStringList holding = storedNumbers().filter(second);
        QVERIFY(holding.contains(QStringLiteral("#") + second));
        search->setProperty("text", second);
        QTRY_COMPARE_WITH_TIMEOUT(shownNumbers(), holding, kPatience);
        search->setProperty("text", QStringLiteral("^") + second);
        QTRY_COMPARE_WITH_TIMEOUT(shownNumbers(), QStringList(), kPatience);
        search->setProperty("text", QString());
        QTRY_COMPARE_WITH_TIMEOUT(shownNumbers(), storedNumbers(), kPatience);
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestPortraitOrdersDemo>(argc, argv);
}

#include "tst_mordersdemo.moc"

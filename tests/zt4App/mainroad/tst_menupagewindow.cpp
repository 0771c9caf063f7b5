// The menu page of the real window on the real core, against the demo back office: the bill's
// order parameters and a line's card go through the page's own dialogs, actions and flows into
// point.db.
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "IntegratorStandin.h"
#include "QmlAppCore.h"
#include "services/docsInBox/egais/DemoEgais.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {
constexpr int kPatience = 30000;
}

class TestMenuPageWindow : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
    // The demo's integrator, as the run starts it: its marking API lists the bottled beer.
    IntegratorStandin m_integrator{QStringLiteral("demo-token")};
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;
    QString m_order;

    QObject *root() const { return m_engine->rootObjects().value(0); }
    auto *window() const { return qobject_cast<QQuickWindow *>(root()); }
    QObject *item(const QString &name) const { return root() ? root()->findChild<QObject *>(name) : nullptr; }
    QQuickItem *page() const { return qobject_cast<QQuickItem *>(item(QStringLiteral("menupage"))); }

    static QQuickItem *shown(QQuickItem *scope, const std::function<bool(QQuickItem *)> &match)
    {
        return DemoPointHarness::shown(scope, match);
    }
    static QQuickItem *shown(QQuickItem *scope, const QString &name) { return DemoPointHarness::shown(scope, name); }

    QString currentPage() const { return DemoPointHarness::currentPage(root()); }
    [[nodiscard]] bool tap(QQuickItem *target) const { return DemoPointHarness::tapCentre(window(), target); }

    // For a person to look at, in the build's screenshots/.
    bool grab(const QString &name) const
    {
        return window()->grabWindow().save(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/") + name
                                    + QStringLiteral(".png"));
    }

    void runAction(const QString &name, const QJsonObject &args = QJsonObject())
    {
        QMetaObject::invokeMethod(m_core, "runAction", Q_ARG(QString, name), Q_ARG(QJsonObject, args));
    }

    QList<QVariantList> read(const QString &sql) const { return DemoPointHarness::readPoint(sql); }
    [[nodiscard]] bool press(QQuickItem *button) const
    {
        const QRectF shape = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QQuickItem *view = button->parentItem();
        while (view && !view->clip())
            view = view->parentItem();
        if (!view || view->mapRectToScene(QRectF(0, 0, view->width(), view->height())).contains(shape))
            return tap(button);
        return QMetaObject::invokeMethod(button, "clicked");
    }
    QVariant orderColumn(const QString &column) const
    {
        return read(QStringLiteral("SELECT %1 FROM `order` WHERE uuid = '%2'").arg(column, m_order)).value(0).value(0);
    }

    QObject *bill() const
    {
        auto *burger = qobject_cast<QQuickItem *>(item(QStringLiteral("menupage.burger_button")));
        return burger && burger->parentItem() ? burger->parentItem()->parentItem() : nullptr;
    }

    QAbstractItemModel *lines() const
    {
        return qvariant_cast<QAbstractItemModel *>(m_core->property("menuPage").value<QObject *>()->property("receiptItemViewModel"));
    }

    // The dish added from its tile on the page: one line more. A tile below the window's edge is
    // added by its button's signal, the road a tap takes once the grid is scrolled.
    [[nodiscard]] bool addFromTile(const QString &dish) const
    {
        const QVariantList row = read(QStringLiteral("SELECT id, category_id FROM menu WHERE name = '%1'").arg(dish)).value(0);
        if (row.size() != 2 || !lines())
            return false;
        const int before = lines()->rowCount();
        const QString category = QStringLiteral("menupage.category.") + row.at(1).toString();
        const QString add = QStringLiteral("menupage.menu.") + row.at(0).toString() + QStringLiteral(".add");
        return QTest::qWaitFor([&] { return shown(page(), category) && tap(shown(page(), category)); }, kPatience)
               && QTest::qWaitFor([&] { return shown(page(), add) && press(shown(page(), add)); }, kPatience)
               && QTest::qWaitFor([&] { return lines()->rowCount() == before + 1; }, kPatience);
    }

    // The order's total as the orders list holds it; -1 while the list lacks the order.
    int listTotal() const
    {
        auto *orders = qvariant_cast<QAbstractItemModel *>(m_core->property("menuPage").value<QObject *>()->property("orderViewModel"));
        if (!orders)
            return -1;
        const int role = orders->roleNames().key(QByteArrayLiteral("totalAmount"), -1);
        const int uuidRole = orders->roleNames().key(QByteArrayLiteral("orderUuid"), -1);
        for (int row = 0; row < orders->rowCount(); ++row) {
            const QModelIndex at = orders->index(row, 0);
            if (orders->data(at, uuidRole).toString() == m_order)
                return orders->data(at, role).toInt();
        }
        return -1;
    }
    int billTotal() const { return m_core->property("menuPage").value<QObject *>()->property("totalAmount").toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false, false, true));
        m_integrator.setDishes(IntegratorStandin::demoDishes());
        m_integrator.setDrafts(IntegratorStandin::demoDrafts());
        QVERIFY(m_integrator.listen());
        qputenv(DemoEgais::portVariable, QByteArray::number(m_integrator.port()));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // A binding of the window that fails keeps its default silently: the window's own file warns of nothing.
        QStringList windowWarnings;
        connect(m_engine.get(), &QQmlEngine::warnings, this, [&windowWarnings](const QList<QQmlError> &warnings) {
            for (const QQmlError &warning : warnings) {
                if (warning.url().fileName() == QStringLiteral("Main.qml"))
                    windowWarnings << warning.toString();
            }
        });
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(DemoPointHarness::atPinPage(root(), m_core));
        m_engine->disconnect(this);
        QVERIFY2(windowWarnings.isEmpty(), qPrintable(windowWarnings.join(QLatin1Char('\n'))));
        // Under the software scene graph the window says it draws no shader effect.
        QCOMPARE(window()->property("drawsShaderEffects").toBool(),
                 window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software);
        // Taps and keys go to an active window only.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window(), kPatience));

        // The administrator opens the shift and an order at the first table.
        QVERIFY(DemoPointHarness::openShiftAsAdministrator(root(), m_core));
        runAction(QStringLiteral("create_order_clicked"), {{QStringLiteral("table_id"), 1}});
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("menupage"), kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("stackView"))->property("busy").toBool(), kPatience);
        m_order = m_core->env()->order.value().uuid;
        QVERIFY(!m_order.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!read(QStringLiteral("SELECT uuid FROM `order` WHERE uuid = '%1'").arg(m_order)).isEmpty(),
                                 kPatience);
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            grab(QStringLiteral("Main-menupagewindow-failed"));
    }

    void cleanupTestCase() { DemoPointHarness::tearDown(m_engine, m_core, m_office); }

    // A dish added from its tile: the line's card shows the line's new quantity after the reload
    // and closes once the line is removed.
    void cardFollowsItsLine()
    {
        const int soup = read(QStringLiteral("SELECT id FROM menu WHERE name = 'Борщ'")).value(0).value(0).toInt();
        QVERIFY(lines());
        const int before = lines()->rowCount();
        QVERIFY(addFromTile(QStringLiteral("Борщ")));

        QQuickItem *line = nullptr;
        // A line takes taps once it is stored.
        QTRY_VERIFY_WITH_TIMEOUT((line = shown(shown(page(), QStringLiteral("menupage.contentview")),
                                  [](QQuickItem *candidate) {
                                      return candidate->objectName() == QLatin1String("receiptline.title")
                                          && candidate->isEnabled();
                                  })),
                                 kPatience);
        QVERIFY(tap(line));
        QObject *card = item(QStringLiteral("menupage.receipt_item_info_dialog"));
        QVERIFY(card);
        QTRY_VERIFY_WITH_TIMEOUT(card->property("opened").toBool(), kPatience);
        const QString uuid = card->property("uuid").toString();
        QVERIFY(!uuid.isEmpty());
        QCOMPARE(card->property("quantity").toDouble(), 1.0);

        // A new quantity confirmed on the card's numpad: the open card follows the reload.
        QMetaObject::invokeMethod(card, "changeQuantity", Q_ARG(double, 2.0));
        QTRY_COMPARE_WITH_TIMEOUT(card->property("quantity").toDouble(), 2.0, kPatience);

        QVERIFY(grab(QStringLiteral("Main-menupagewindow-card")));

        // Its line removed from the card (not in the kitchen yet, so with no cause): the card
        // closes once that line is gone.
        QMetaObject::invokeMethod(card, "removeItem");
        QTRY_VERIFY_WITH_TIMEOUT(!read(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid = '%1' AND deleted_at IS NOT NULL")
                                           .arg(uuid)).isEmpty(),
                                 kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(!card->property("visible").toBool(), kPatience);
        // The soup is plain goods: its two units are one line, and removing the line takes both.
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE menu_id = %1 AND deleted_at IS NULL")
                                           .arg(soup)).value(0).value(0).toInt(),
                                  0, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(lines()->rowCount(), before, kPatience);
    }

    // The comment saved in the bill's dialog reaches the order and the panel; saved emptied, it
    // clears both. Another table chosen in the table dialog moves the order.
    void orderParametersReachTheOrder()
    {
        QObject *comment = item(QStringLiteral("menupage.order_comment_dialog"));
        QVERIFY(comment);
        auto *shownComment = qobject_cast<QQuickItem *>(item(QStringLiteral("menupage.order_item_widget.comment")));
        QVERIFY(shownComment);
        for (const QString &text : {QStringLiteral("Без лука"), QString()}) {
            QMetaObject::invokeMethod(comment, "open");
            QTRY_VERIFY_WITH_TIMEOUT(comment->property("opened").toBool(), kPatience);
            comment->setProperty("text", text);
            QMetaObject::invokeMethod(comment, "accepted");
            QTRY_VERIFY_WITH_TIMEOUT(!comment->property("visible").toBool(), kPatience);
            QTRY_COMPARE_WITH_TIMEOUT(orderColumn(QStringLiteral("COALESCE(comment, '')")).toString(), text, kPatience);
            QTRY_COMPARE_WITH_TIMEOUT(shownComment->isVisible(), !text.isEmpty(), kPatience);
        }

        const QVariantList other = read(QStringLiteral("SELECT id, hall_id FROM `table` WHERE id <> 1 AND deleted_at IS NULL "
                                                       "ORDER BY id LIMIT 1")).value(0);
        QCOMPARE(other.size(), 2);
        QObject *bill = this->bill();
        QVERIFY(bill);
        QObject *tables = bill->property("tableDialog").value<QObject *>();
        QVERIFY(tables);
        QMetaObject::invokeMethod(tables, "open");
        QTRY_VERIFY_WITH_TIMEOUT(tables->property("opened").toBool(), kPatience);
        QCOMPARE(tables->property("selectedTableId").toString(), QStringLiteral("1"));
        tables->setProperty("selectedTableId", other.at(0).toString());
        tables->setProperty("selectedHallId", other.at(1).toInt());
        QObject *footer = tables->findChild<QObject *>(QStringLiteral("tabledialog.footer"));
        QVERIFY(footer);
        QMetaObject::invokeMethod(footer, "accepted");
        QTRY_VERIFY_WITH_TIMEOUT(!tables->property("visible").toBool(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(orderColumn(QStringLiteral("table_id")).toInt(), other.at(0).toInt(), kPatience);
    }

    // A dish the point's other terminal added reaches this terminal through the back office: the
    // open order's bill and the orders list follow it without the order being left.
    void aDishAddedElsewhereShowsInTheOpenOrder()
    {
        // A dish the later tests do not add.
        QVERIFY(addFromTile(QStringLiteral("Оливье")));
        const QList<QVariantList> before =
            read(QStringLiteral("SELECT ri.receipt_uuid, ri.menu_id, ri.price FROM receipt_item ri JOIN receipt r ON "
                                "r.uuid = ri.receipt_uuid WHERE r.order_uuid = '%1' AND ri.deleted_at IS NULL "
                                "ORDER BY ri.created_at").arg(m_order));
        QVERIFY(!before.isEmpty());
        int bill = 0;
        for (const QVariantList &line : before)
            bill += line.at(2).toInt();
        const QVariantList line = before.last();
        const int price = line.at(2).toInt();
        QTRY_COMPARE_WITH_TIMEOUT(billTotal(), bill, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(listTotal(), bill, kPatience);
        // This terminal's own rows reach the back office first, as they would have by now.
        QVERIFY(TestSupport::waitFor(m_core->syncDBService()->update(), kPatience));

        // The other terminal's salad, as its exchange left it at the back office.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject theirs{{"uuid", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                 {"receipt_uuid", line.at(0).toString()},
                                 {"menu_id", line.at(1).toInt()},
                                 {"menu_price", price},
                                 {"price", price},
                                 {"total", price},
                                 {"quantity", 1},
                                 {"discount_amount", 0},
                                 {"discount_receipt", 0},
                                 {"created_by", 1},
                                 {"created_at", now},
                                 {"updated_at", now}};
        m_office.script([&](BackofficeStandin *office) {
            office->store().apply(QStringLiteral("receipt_item"), QJsonArray{theirs}, office->now());
        });
        QVERIFY(TestSupport::waitFor(m_core->syncDBService()->update(), kPatience));
        QTRY_COMPARE_WITH_TIMEOUT(billTotal(), bill + price, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(listTotal(), bill + price, kPatience);
        QCOMPARE(currentPage(), QStringLiteral("menupage"));
    }

    // The demo's bottled beer, light alcohol whose product code the integrator lists, is added with
    // that code on a terminal's first start, when the point's legal entities come with the first
    // exchange.
    void bottledBeerTakesTheIntegratorsCode()
    {
        QVERIFY(addFromTile(QStringLiteral("Пиво светлое бутылочное")));
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("SELECT ri.markcode FROM receipt_item ri JOIN menu m ON m.id = ri.menu_id "
                                                      "WHERE m.name = 'Пиво светлое бутылочное' AND ri.deleted_at IS NULL"))
                                      .value(0)
                                      .value(0)
                                      .toString(),
                                  QStringLiteral("04607001770018"), kPatience);
    }

    // Where the scene graph draws no shader effects, the receipt lines are drawn without the card's
    // rounded mask whatever the stored switch says: the list's area shows the lines, not blank.
    void receiptLinesDrawnWithoutShaderEffects()
    {
        if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
            QSKIP("this scene graph draws shader effects");
        QVERIFY(!m_core->settingsPage()->isEnabledEffects());
        for (const QString &dish : {QStringLiteral("Борщ"), QStringLiteral("Солянка"), QStringLiteral("Суп-лапша")})
            QVERIFY2(addFromTile(dish), qPrintable(dish));

        auto *list = shown(page(), QStringLiteral("menupage.contentview"));
        QVERIFY(list);
        QObject *layer = list->property("layer").value<QObject *>();
        QVERIFY(layer);
        QTRY_VERIFY_WITH_TIMEOUT(!layer->property("enabled").toBool(), kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), lines()->rowCount(), kPatience);

        // A line is text: ink far from the card's colour. An empty layer leaves only the card there
        // (and the winter design's faint snowflakes).
        // The delegates are remade with every reload of the lines: the first one is looked up anew.
        const auto inked = [&] {
            const QImage shot = window()->grabWindow();
            QQuickItem *first = nullptr;
            if (!QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0)) || !first)
                return 0;
            const QRect area = first->mapRectToScene(QRectF(0, 0, first->width(), first->height())).toRect()
                                   .intersected(list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).toRect())
                                   .intersected(shot.rect());
            if (area.isEmpty())
                return 0;
            const int card = qGray(shot.pixel(area.topLeft()));
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += std::abs(qGray(shot.pixel(x, y)) - card) > 96 ? 1 : 0;
            return count;
        };
        QTRY_VERIFY_WITH_TIMEOUT(inked() > 100, kPatience);
        DemoPointHarness::grabInBothThemes(root(), m_core, QStringLiteral("Main-menupagewindow-lines"));
    }
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMenuPageWindow>(argc, argv);
}

#include "tst_menupagewindow.moc"

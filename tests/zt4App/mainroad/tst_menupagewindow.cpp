// The menu page of the real window on the real core, against the demo back office: the bill's
// order parameters and a line's card go through the page's own dialogs, actions and flows into
// point.db.
#include "DemoPoint.h"
#include "DemoPointHarness.h"
#include "QmlAppCore.h"

#include <QAbstractItemModel>
#include <QJsonObject>
#include <QQmlApplicationEngine>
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

class TestMenuPageWindow : public QObject
{
    Q_OBJECT

    DemoPointHarness::DemoOffice m_office;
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
    QVariant orderColumn(const QString &column) const
    {
        return read(QStringLiteral("SELECT %1 FROM `order` WHERE uuid = '%2'").arg(column, m_order)).value(0).value(0);
    }

    QObject *bill() const
    {
        auto *burger = qobject_cast<QQuickItem *>(item(QStringLiteral("menupage.burger_button")));
        return burger && burger->parentItem() ? burger->parentItem()->parentItem() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(DemoPointHarness::port() != 0);
        QVERIFY(m_office.start(DemoPointHarness::port(), false));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = DemoPointHarness::loadMain(m_engine.get());
        QVERIFY(DemoPointHarness::atPinPage(root(), m_core));
        // Taps and keys go to an active window only.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));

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
        const QVariantList soup = read(QStringLiteral("SELECT id, category_id FROM menu WHERE name = 'Борщ'")).value(0);
        QCOMPARE(soup.size(), 2);
        auto *lines = qvariant_cast<QAbstractItemModel *>(m_core->property("menuPage").value<QObject *>()->property("receiptItemViewModel"));
        QVERIFY(lines);
        const int before = lines->rowCount();
        const QString tile = QStringLiteral("menupage.menu.") + soup.at(0).toString();
        QTRY_VERIFY_WITH_TIMEOUT(shown(page(), QStringLiteral("menupage.category.") + soup.at(1).toString()), kPatience);
        QVERIFY(tap(shown(page(), QStringLiteral("menupage.category.") + soup.at(1).toString())));
        QTRY_VERIFY_WITH_TIMEOUT(shown(page(), tile + QStringLiteral(".add")), kPatience);
        QVERIFY(tap(shown(page(), tile + QStringLiteral(".add"))));
        QTRY_COMPARE_WITH_TIMEOUT(lines->rowCount(), before + 1, kPatience);

        QQuickItem *line = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((line = shown(shown(page(), QStringLiteral("menupage.contentview")),
                                  [](QQuickItem *candidate) { return candidate->objectName() == QLatin1String("receiptline.title"); })),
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
                                           .arg(soup.at(0).toInt())).value(0).value(0).toInt(),
                                  0, kPatience);
        QTRY_COMPARE_WITH_TIMEOUT(lines->rowCount(), before, kPatience);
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
};

int main(int argc, char *argv[])
{
    return DemoPointHarness::run<TestMenuPageWindow>(argc, argv);
}

#include "tst_menupagewindow.moc"

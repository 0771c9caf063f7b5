#include "core/MoneyFormatter.h"
#include "env/AppEnv.h"
#include "pages/orderpage/models/FilterOrderViewModel.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");
constexpr int kFirst = 1010;
constexpr int kLast = 1039;
// Where the cashier's finger rests on the list, in window coordinates.
const QPoint kFinger(300, 420);

QString orderUuid(int number)
{
    return QStringLiteral("0rd00000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
}

QByteArray rootQml()
{
    return QByteArrayLiteral(R"QML(
import QtQuick
import zt4App

Window {
    width: 1100
    height: 760
    visible: true

    OrderListView {
        objectName: "host"
        anchors.fill: parent
        orderModel: orders
        statusModel: []
        hallModel: []
        currency: "₽"
    }
}
)QML");
}

} // namespace

// The order page's list of cards over the real order list on a migrated point
// database: a reload that brings no new order (a payment, a line or a removal
// made elsewhere) leaves the list where the cashier put it: the scroll, the
// expanded card and the card under the finger, whose tap opens its own order.
class TestOrderListView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<OrderViewModel> m_list;
    std::unique_ptr<FilterOrderViewModel> m_filter;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_root.get()); }
    QQuickItem *host() const { return m_root->findChild<QQuickItem *>(QStringLiteral("host")); }
    QQuickItem *listView() const { return m_root->findChild<QQuickItem *>(QStringLiteral("orderpage.listview")); }

    bool loaded()
    {
        return QTest::qWaitFor([&] { return !m_list->isUpdating(); }, 30000) && TestSupport::settlePoolWork()
            && QTest::qWaitFor([&] { return !m_list->isUpdating(); }, 30000);
    }

    // The card at a point of the window, as the list lays it out.
    QQuickItem *cardAt(QPoint point) const
    {
        QQuickItem *list = listView();
        const QPointF inList = list->mapFromScene(point);
        QQuickItem *card = nullptr;
        QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, card),
                                  Q_ARG(qreal, inList.x() + list->property("contentX").toReal()),
                                  Q_ARG(qreal, inList.y() + list->property("contentY").toReal()));
        return card;
    }

    QQuickItem *currentCard() const { return listView()->property("currentItem").value<QQuickItem *>(); }

    static QQuickItem *named(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        const QList<QQuickItem *> children = root->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = named(child, name))
                return found;
        }
        return nullptr;
    }

    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO order_status (id, name, title, color) "
                                          "VALUES (1, 'created', 'Новый', '#64CC64')")));
        for (int number = kFirst; number <= kLast; ++number) {
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, "
                                              "created_at, is_delivery, is_paid) VALUES (?, ?, ?, ?, 'created', 7, ?, 0, 0)"),
                               {number, orderUuid(number), kShift, number, 1700000000 + number}));
            const QString receipt = QStringLiteral("rec-%1").arg(number);
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid) "
                                              "VALUES (?, ?, ?, 'full', 0)"),
                               {receipt, kShift, orderUuid(number)}));
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, total) VALUES (?, ?, ?)"),
                               {QStringLiteral("it-%1").arg(number), receipt, 100000}));
        }

        m_env = std::make_unique<AppEnv>();
        m_list = std::make_unique<OrderViewModel>(m_env.get());
        m_filter = std::make_unique<FilterOrderViewModel>();
        m_filter->setSourceModel(m_list.get());
        m_list->setEnabled(true);
        Shift shift;
        shift.set_uuid(kShift);
        m_env->generalShift.set(shift);
        QVERIFY(loaded());
        QCOMPARE(m_list->rowCount(), kLast - kFirst + 1);

        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), new MoneyFormatter(m_engine.get()));
        m_engine->rootContext()->setContextProperty(QStringLiteral("orders"), m_filter.get());
        QQmlComponent component(m_engine.get());
        component.setData(rootQml(), QUrl(QStringLiteral("qrc:/orderlistview/Root.qml")));
        m_root.reset(component.create());
        if (!m_root)
            qWarning() << component.errors();
        QVERIFY(m_root && host() && listView());
        QVERIFY(QTest::qWaitForWindowExposed(window(), 30000));
        QTRY_COMPARE_WITH_TIMEOUT(listView()->property("count").toInt(), kLast - kFirst + 1, 30000);
    }

    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
        TestSupport::settlePoolWork();
        m_filter.reset();
        m_list.reset();
        m_env.reset();
        m_db.reset();
    }

    void reloadKeepsThePlace_data()
    {
        // %1 is the number of the expanded order, %2 that of the order under the finger.
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<int>("store"); // which store announces it: 0 orders, 1 receipt lines
        QTest::newRow("nothing changed") << QStringList{"SELECT 1"} << 0;
        QTest::newRow("the expanded order paid elsewhere")
            << QStringList{"UPDATE receipt SET is_paid = 1 WHERE uuid = 'rec-%1'",
                           "UPDATE `order` SET is_paid = 1 WHERE number = %1"}
            << 0;
        QTest::newRow("a line added elsewhere to the order under the finger")
            << QStringList{"INSERT INTO receipt_item (uuid, receipt_uuid, total) VALUES ('it-more', 'rec-%2', 25000)"}
            << 1;
        QTest::newRow("the top order deleted elsewhere")
            << QStringList{"UPDATE `order` SET deleted_at = 1700009999 WHERE number = " + QString::number(kLast)} << 0;
        QTest::newRow("an order under the view deleted elsewhere")
            << QStringList{"UPDATE `order` SET deleted_at = 1700009999 WHERE number = " + QString::number(kFirst)} << 0;
    }

    void reloadKeepsThePlace()
    {
        QFETCH(QStringList, change);
        QFETCH(int, store);
        QQuickItem *list = listView();
        QSignalSpy clicked(host(), SIGNAL(orderClicked(QString)));

        // Scrolled down, one card expanded, the finger on another card.
        list->setProperty("contentY", 84 * 6.0);
        QTRY_VERIFY_WITH_TIMEOUT(cardAt(kFinger) != nullptr, 30000);
        QQuickItem *expanded = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((expanded = cardAt(QPoint(kFinger.x(), 120))) != nullptr, 30000);
        const int expandedNumber = expanded->property("orderNumber").toInt();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(named(expanded, "order.arrowArea")));
        QTRY_COMPARE_WITH_TIMEOUT(currentCard(), expanded, 30000);
        // The card has unfolded: as high as its content and its margins.
        QQuickItem *content = expanded->childItems().value(0);
        QTRY_VERIFY_WITH_TIMEOUT(content && content->height() > 100
                                     && qAbs(expanded->height() - content->height() - 28) < 0.5,
                                 30000);
        const qreal contentY = list->property("contentY").toReal();
        const QPointer<QQuickItem> underFinger = cardAt(kFinger);
        QVERIFY(underFinger);
        QVERIFY(underFinger != expanded);
        const int fingerNumber = underFinger->property("orderNumber").toInt();
        QVERIFY(fingerNumber >= kFirst && fingerNumber < expandedNumber);

        // The finger goes down; the reload comes before it is lifted.
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, kFinger);
        for (QString statement : std::as_const(change)) {
            statement.replace(QLatin1String("%1"), QString::number(expandedNumber));
            statement.replace(QLatin1String("%2"), QString::number(fingerNumber));
            QVERIFY(m_db->exec(statement));
        }
        if (store == 0)
            Q_EMIT m_env->orderModel.modelReset();
        else
            Q_EMIT m_env->receiptItemModel.modelReset();
        QVERIFY(loaded());
        QCoreApplication::processEvents();

        QCOMPARE(list->property("contentY").toReal(), contentY);
        QCOMPARE(currentCard(), expanded);
        QCOMPARE(expanded->property("orderNumber").toInt(), expandedNumber);
        QVERIFY(underFinger);
        QCOMPARE(cardAt(kFinger), underFinger.data());
        QCOMPARE(underFinger->property("orderNumber").toInt(), fingerNumber);
        // The figures are the new ones, on the same cards.
        if (QTest::currentDataTag() == QLatin1String("the expanded order paid elsewhere"))
            QVERIFY(named(expanded, "order.paymentBadge")->isVisible());
        if (store == 1)
            QCOMPARE(underFinger->property("totalAmount").toDouble(), 125000.0);

        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, kFinger);
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 30000);
        QCOMPARE(clicked.first().first().toString(), orderUuid(fingerNumber));
    }

    // The list hands the cards that leave the view to the orders coming in: scrolled down to the
    // last order and back up, every card shown reads its own order, and a tap opens that order.
    void aCardBroughtBackShowsItsOwnOrder()
    {
        QQuickItem *list = listView();
        auto *contentItem = list->property("contentItem").value<QQuickItem *>();
        QSet<QQuickItem *> cards;
        const auto checkShown = [&] {
            int shown = 0;
            for (QQuickItem *card : contentItem->childItems()) {
                if (!card->isVisible())
                    continue;
                cards.insert(card);
                const int number = card->property("orderNumber").toInt();
                const int row = card->property("index").toInt();
                const QModelIndex index = m_filter->index(row, 0);
                if (number != m_filter->data(index, OrderViewModel::OrderNumberRole).toInt()
                    || named(card, "order.number")->property("text").toString() != QStringLiteral("#%1").arg(number)
                    || card->property("orderUuid").toString() != orderUuid(number))
                    return false;
                ++shown;
            }
            return shown > 0;
        };
        const qreal end = list->property("contentHeight").toReal() - list->height();
        QVERIFY(end > 84 * 10);
        for (qreal y = 0; y < end + 84; y += 84 * 2) {
            list->setProperty("contentY", qMin(y, end));
            QTRY_VERIFY_WITH_TIMEOUT(checkShown(), 30000);
        }
        for (qreal y = end; y > -84; y -= 84 * 3) {
            list->setProperty("contentY", qMax(y, 0.0));
            QTRY_VERIFY_WITH_TIMEOUT(checkShown(), 30000);
        }
        // Fewer cards than orders were made: the ones shown again were handed on.
        QVERIFY(cards.size() < kLast - kFirst + 1);

        QSignalSpy clicked(host(), SIGNAL(orderClicked(QString)));
        QQuickItem *card = cardAt(kFinger);
        QVERIFY(card);
        const int number = card->property("orderNumber").toInt();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(named(card, "order.tapArea")));
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 30000);
        QCOMPARE(clicked.first().first().toString(), orderUuid(number));
    }

    // A tap opens the order of the card tapped, whichever card it is.
    void aTapOpensItsOwnOrder()
    {
        QSignalSpy clicked(host(), SIGNAL(orderClicked(QString)));
        QTRY_VERIFY_WITH_TIMEOUT(cardAt(QPoint(kFinger.x(), 220)) != nullptr, 30000);
        QQuickItem *top = nullptr;
        for (int y = 100; y < 400 && !top; y += 10) {
            QQuickItem *card = cardAt(QPoint(kFinger.x(), y));
            if (card && card->property("orderNumber").toInt() == kLast)
                top = card;
        }
        QVERIFY(top);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(named(top, "order.tapArea")));
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 30000);
        QCOMPARE(clicked.first().first().toString(), orderUuid(kLast));
    }
};

QTEST_MAIN(TestOrderListView)
#include "tst_orderlistview.moc"

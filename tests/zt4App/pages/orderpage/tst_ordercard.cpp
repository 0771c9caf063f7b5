#include "pages/orderpage/OrderCard.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

// The roles a card cannot be made without.
QVariantMap roles()
{
    return {{QStringLiteral("orderUuid"), QStringLiteral("uuid-1")},
            {QStringLiteral("statusName"), QStringLiteral("new")},
            {QStringLiteral("orderNumber"), QStringLiteral("42")},
            {QStringLiteral("openDate"), 1709640000},
            {QStringLiteral("statusTitle"), QStringLiteral("Новый")},
            {QStringLiteral("statusColor"), QStringLiteral("#64CC64")},
            {QStringLiteral("tableName"), QStringLiteral("Стол 1")},
            {QStringLiteral("hallName"), QStringLiteral("Зал")},
            {QStringLiteral("comment"), QString()},
            {QStringLiteral("clientFirstname"), QStringLiteral("Иван")},
            {QStringLiteral("clientLastname"), QStringLiteral("Петров")},
            {QStringLiteral("clientPatronymic"), QString()},
            {QStringLiteral("clientPhone"), QStringLiteral("+79991234567")},
            {QStringLiteral("totalAmount"), 150000},
            {QStringLiteral("source"), QString()},
            {QStringLiteral("totalReceiptCount"), 4},
            {QStringLiteral("countReadyItems"), 2}};
}

} // namespace

// The order card's texts worked out in C++, each against what the card's script showed before
// (evaluated by the script engine here), and the labels the card writes them into.
class TestOrderCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;

    QString script(const QString &expression)
    {
        const QJSValue value = m_engine->evaluate(expression);
        if (value.isError())
            qWarning() << expression << value.toString();
        return value.toString();
    }

private Q_SLOTS:
    void init() { m_engine = std::make_unique<QQmlEngine>(); }
    void cleanup() { m_engine.reset(); }

    void dateText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("epoch") << 0.0;
        QTest::newRow("march") << 1709640000.0;
        QTest::newRow("half a second") << 1709640000.5;
        QTest::newRow("summer") << 1719835200.0;
        QTest::newRow("the year's last minute") << 1735689599.0;
        QTest::newRow("before the epoch") << -86400.0;
        QTest::newRow("every month's short name") << 1700000060.0;
    }

    // Utils.formatDateTime(new Date(seconds * 1000), "dd MMM hh:mm"), Russian whatever the machine's locale.
    void dateText()
    {
        QFETCH(double, seconds);
        const QString before = script(QStringLiteral("new Date(%1 * 1000).toLocaleString(Qt.locale('ru_RU'), 'dd MMM hh:mm')")
                                          .arg(seconds, 0, 'f', 1));
        QCOMPARE(OrderCard::dateText(seconds), before);
        // And in every month of that year, so each short month name is the script's.
        for (int month = 0; month < 12; ++month) {
            const double at = seconds + month * 31 * 86400.0;
            QCOMPARE(OrderCard::dateText(at),
                     script(QStringLiteral("new Date(%1 * 1000).toLocaleString(Qt.locale('ru_RU'), 'dd MMM hh:mm')")
                                .arg(at, 0, 'f', 1)));
        }
    }

    void dateTextIsRussian()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString text = OrderCard::dateText(1709640000);
        QLocale::setDefault(QLocale::system());
        QVERIFY2(text.startsWith(QStringLiteral("05 мар")), qPrintable(text));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d \\S+ \\d\\d:\\d\\d$")).match(text).hasMatch(), qPrintable(text));
        QCOMPARE(OrderCard::dateText(std::numeric_limits<double>::quiet_NaN()), QString());
    }

    void moneyText_data()
    {
        QTest::addColumn<double>("kopecks");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << QStringLiteral("0,00");
        QTest::newRow("kopecks alone") << 5.0 << QStringLiteral("0,05");
        QTest::newRow("thousands") << 150000.0 << QStringLiteral("1 500,00");
        QTest::newRow("millions") << 123456789.0 << QStringLiteral("1 234 567,89");
        QTest::newRow("a refund") << -12345.0 << QStringLiteral("-123,45");
        QTest::newRow("a fraction is cut") << 150000.7 << QStringLiteral("1 500,00");
        QTest::newRow("a negative fraction toward zero") << -0.5 << QStringLiteral("0,00");
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("0,00");
    }

    // Utils.formatMoney(kopecks): the money formatter given the script number's whole kopecks.
    void moneyText()
    {
        QFETCH(double, kopecks);
        QFETCH(QString, text);
        QCOMPARE(OrderCard::moneyText(kopecks), text);
    }

    void clientText_data()
    {
        QTest::addColumn<QString>("firstname");
        QTest::addColumn<QString>("lastname");
        QTest::addColumn<QString>("patronymic");
        QTest::newRow("full name") << QStringLiteral("Иван") << QStringLiteral("Петров") << QStringLiteral("Сергеевич");
        QTest::newRow("no patronymic") << QStringLiteral("Иван") << QStringLiteral("Петров") << QString();
        QTest::newRow("no client") << QString() << QString() << QString();
        QTest::newRow("a name with a marker") << QStringLiteral("%2") << QStringLiteral("x") << QStringLiteral("y");
    }

    // "%1 %2 %3".arg(first).arg(last).arg(patronymic), replaced one after another as the script did.
    void clientText()
    {
        QFETCH(QString, firstname);
        QFETCH(QString, lastname);
        QFETCH(QString, patronymic);
        const QString before = script(QStringLiteral("'%1 %2 %3'.arg('%4').arg('%5').arg('%6')")
                                          .arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"), firstname,
                                               lastname, patronymic));
        QCOMPARE(OrderCard::clientTextOf(firstname, lastname, patronymic), before);
    }

    void readiness_data()
    {
        QTest::addColumn<int>("ready");
        QTest::addColumn<int>("counted");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("none ready") << 0 << 4 << QStringLiteral("system") << QStringLiteral("Готово 0/4");
        QTest::newRow("some ready") << 2 << 4 << QStringLiteral("warning") << QStringLiteral("Готово 2/4");
        QTest::newRow("all ready") << 4 << 4 << QStringLiteral("secondary") << QStringLiteral("Готово 4/4");
        QTest::newRow("nothing counted") << 0 << 0 << QStringLiteral("secondary") << QStringLiteral("Готово 0/0");
    }

    void readiness()
    {
        QFETCH(int, ready);
        QFETCH(int, counted);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QCOMPARE(OrderCard::readinessTypeOf(ready, counted), type);
        OrderCard card;
        card.setReadinessFormat(QStringLiteral("Готово %1/%2"));
        card.setTotalReceiptCount(counted);
        card.setCountReadyItems(ready);
        QCOMPARE(card.readinessType(), type);
        QCOMPARE(card.readinessText(), text);
    }

    // A card refilled with the same roles tells nothing; a text tells of itself only when it changes.
    void changesOnlyWhenTheyChange()
    {
        OrderCard card;
        card.setOrderNumber(QStringLiteral("42"));
        card.setClientFirstname(QStringLiteral("Иван"));
        card.setTotalAmount(150000);
        QSignalSpy number(&card, &OrderCard::numberTextChanged);
        QSignalSpy client(&card, &OrderCard::clientTextChanged);
        QSignalSpy total(&card, &OrderCard::totalTextChanged);
        QSignalSpy date(&card, &OrderCard::openDateTextChanged);
        card.setOrderNumber(QStringLiteral("42"));
        card.setClientFirstname(QStringLiteral("Иван"));
        card.setTotalAmount(150000);
        // A fraction of a kopeck and of a second shows the same.
        card.setTotalAmount(150000.4);
        card.setOpenDate(0.2);
        QCOMPARE(number.count(), 0);
        QCOMPARE(client.count(), 0);
        QCOMPARE(total.count(), 0);
        QCOMPARE(date.count(), 0);
        card.setOrderNumber(QStringLiteral("43"));
        card.setClientLastname(QStringLiteral("Петров"));
        QCOMPARE(number.count(), 1);
        QCOMPARE(card.numberText(), QStringLiteral("#43"));
        QCOMPARE(client.count(), 1);
        QCOMPARE(card.clientText(), QStringLiteral("Иван Петров "));
    }

    // The card writes its texts and status colour into the labels named for them, when made and as the
    // roles change; a card without some label leaves it.
    void writesItsLabels()
    {
        QQmlComponent component(m_engine.get());
        component.setData(QByteArrayLiteral("import QtQuick\nimport zt4App\n"
                                            "OrderCard {\n"
                                            "    Text { objectName: 'order.number' }\n"
                                            "    Column {\n"
                                            "        Text { objectName: 'order.openDate' }\n"
                                            "        Text { objectName: 'order.client' }\n"
                                            "        Text { objectName: 'order.phone' }\n"
                                            "        Text { objectName: 'order.table' }\n"
                                            "        Text { objectName: 'order.hall' }\n"
                                            "        Text { objectName: 'order.total' }\n"
                                            "        Rectangle { objectName: 'order.statusDot' }\n"
                                            "    }\n"
                                            "}\n"),
                          QUrl(QStringLiteral("file:///ordercard/Card.qml")));
        std::unique_ptr<QObject> made(component.createWithInitialProperties(roles()));
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *card = qobject_cast<OrderCard *>(made.get());
        QVERIFY(card);
        const auto text = [&](const char *name) {
            QObject *label = card->findChild<QObject *>(QLatin1String(name));
            return label ? label->property("text").toString() : QStringLiteral("(none)");
        };
        QCOMPARE(text("order.number"), QStringLiteral("#42"));
        QCOMPARE(text("order.openDate"), OrderCard::dateText(1709640000));
        QCOMPARE(text("order.client"), QStringLiteral("Иван Петров "));
        QCOMPARE(text("order.phone"), QStringLiteral("+79991234567"));
        QCOMPARE(text("order.table"), QStringLiteral("Стол 1"));
        QCOMPARE(text("order.hall"), QStringLiteral("Зал"));
        QCOMPARE(text("order.total"), QStringLiteral("1 500,00"));
        QObject *dot = card->findChild<QObject *>(QStringLiteral("order.statusDot"));
        QCOMPARE(dot->property("color").value<QColor>(), QColor(QStringLiteral("#64CC64")));

        card->setOrderNumber(QStringLiteral("7"));
        card->setClientPatronymic(QStringLiteral("Сергеевич"));
        card->setTableName(QStringLiteral("Стол 2"));
        card->setHallName(QStringLiteral("Веранда"));
        card->setClientPhone(QString());
        card->setTotalAmount(5);
        card->setOpenDate(1719835200);
        card->setStatusColor(QColor(QStringLiteral("#F36E0E")));
        QCOMPARE(text("order.number"), QStringLiteral("#7"));
        QCOMPARE(text("order.client"), QStringLiteral("Иван Петров Сергеевич"));
        QCOMPARE(text("order.table"), QStringLiteral("Стол 2"));
        QCOMPARE(text("order.hall"), QStringLiteral("Веранда"));
        QCOMPARE(text("order.phone"), QString());
        QCOMPARE(text("order.total"), QStringLiteral("0,05"));
        QCOMPARE(text("order.openDate"), OrderCard::dateText(1719835200));
        QCOMPARE(dot->property("color").value<QColor>(), QColor(QStringLiteral("#F36E0E")));
    }
};

QTEST_MAIN(TestOrderCard)
#include "tst_ordercard.moc"

// The main road in the real window: the core and Main as the entry makes them,
// the demo back office and the simulated registers; PIN login, a new fiscal
// shift, a table's order, a dish, and cash with change on the payment page,
// driven through the QML object tree and the page controllers.
#include "AppStart.h"
#include "BackofficeStandin.h"
#include "DemoPoint.h"
#include "KassatkaStandin.h"
#include "QmlAppCore.h"

#include <QApplication>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

// A port that was free a moment ago: the back office's address goes on the
// command line, which the application object reads at its construction.
quint16 freeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

quint16 g_port = 0;

} // namespace

class TestMainRoad : public QObject
{
    Q_OBJECT

    QThread m_officeThread;
    QObject m_officeContext;
    BackofficeStandin *m_office = nullptr;
    KassatkaStandin *m_bar = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QmlAppCore *m_core = nullptr;

    QObject *root() const { return m_engine->rootObjects().value(0); }

    // Dialogs too: a popup is a QObject child of the item that declares it.
    QObject *item(const QString &name) const
    {
        return root() ? root()->findChild<QObject *>(name) : nullptr;
    }

    QString currentPage() const
    {
        QObject *stack = item(QStringLiteral("stackView"));
        auto *current = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        return current ? current->objectName() : QString();
    }

    // What the window last told the user, for failure messages.
    QByteArray told() const
    {
        QObject *dialog = item(QStringLiteral("main.status_dialog"));
        return dialog ? (dialog->property("text").toString() + QStringLiteral(" / ") + dialog->property("body").toString()).toUtf8()
                      : QByteArray();
    }

    void runAction(const QString &name, const QJsonObject &args = QJsonObject())
    {
        QMetaObject::invokeMethod(m_core, "runAction", Q_ARG(QString, name), Q_ARG(QJsonObject, args));
    }

    QList<QVariantList> read(const QString &sql) const
    {
        QList<QVariantList> rows;
        const QString name = QStringLiteral("mainroad-check");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/point.db"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(sql)) {
                    while (query.next()) {
                        QVariantList row;
                        for (int i = 0; i < query.record().count(); ++i)
                            row.append(query.value(i));
                        rows.append(row);
                    }
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(g_port != 0);
        // The back office answers from a thread of its own, made there with its server.
        m_officeThread.start();
        m_officeContext.moveToThread(&m_officeThread);
        bool listening = false;
        QMetaObject::invokeMethod(
            &m_officeContext,
            [this, &listening] {
                // The bar's register, which the fiscal shift opens too.
                m_bar = new KassatkaStandin;
                m_office = new BackofficeStandin;
                listening = m_bar->listen() && m_office->listen(g_port);
                m_office->seedDemoPoint(m_bar->port());
            },
            Qt::BlockingQueuedConnection);
        QVERIFY(listening);

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_core = new QmlAppCore(m_engine.get(), qApp);
        m_engine->rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->load(QUrl(QStringLiteral("qrc:/zt4App/Main.qml")));
        QVERIFY(root());
    }

    void cleanupTestCase()
    {
        m_engine.reset();
        delete m_core;
        m_core = nullptr;
        QThread *home = thread();
        QMetaObject::invokeMethod(
            &m_officeContext,
            [this, home] {
                delete m_office;
                delete m_bar;
                m_officeContext.moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        m_officeThread.quit();
        m_officeThread.wait();
    }

    void walk()
    {
        // The demo account signs in by itself; the first exchange brings the point.
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("blockpage"), 60000);

        // The header shows from the first working page on.
        const auto headerShown = [this] {
            auto *profile = qobject_cast<QQuickItem *>(item(QStringLiteral("headerwidget.user_profile")));
            return profile && profile->isVisible();
        };
        QVERIFY(!headerShown());

        // The exchange's users and the registers of its legal entities come a
        // moment after the PIN page shows; a person takes longer to type a PIN.
        const auto pointReady = [this] {
            AppEnv *env = m_core->env();
            if (env->userModel.rowCount() == 0 || env->legalEntityModel.rowCount() == 0)
                return false;
            for (int row = 0; row < env->legalEntityModel.rowCount(); ++row) {
                if (!m_core->kktService()->kktByLegalEntity(env->legalEntityModel.at(row).id))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(pointReady(), 20000);
        QObject *block = item(QStringLiteral("blockpage"));
        QMetaObject::invokeMethod(block, "signIn", Q_ARG(QVariant, DemoPoint::administratorPin));
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("shiftpage"), 10000);

        // A new general shift with 1 000,00 of cash in the drawer.
        runAction(QStringLiteral("open_shift"));
        QObject *cash = item(QStringLiteral("shiftpage.cashBalanceDialog"));
        QVERIFY(cash);
        QTRY_VERIFY(cash->property("opened").toBool());
        auto *balance = qvariant_cast<QAbstractItemModel *>(cash->property("model"));
        QVERIFY(balance);
        QVERIFY(balance->rowCount() >= 1);
        QVERIFY(balance->setData(balance->index(0, 0), 100000, Qt::UserRole + 4));
        QMetaObject::invokeMethod(cash, "acceptClicked");
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 20000);
        QTRY_VERIFY(headerShown());
        QCOMPARE(m_core->property("qmlEnv").value<QObject *>()->property("generalShiftIsOpened").toBool(), true);

        // An order at table 1, then a borscht.
        runAction(QStringLiteral("create_order_clicked"), {{QStringLiteral("table_id"), 1}});
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("menupage"), 10000);
        QObject *menuPage = m_core->property("menuPage").value<QObject *>();
        QVERIFY(menuPage);
        const QList<QVariantList> borscht = read(QStringLiteral("SELECT id, price, measurement, kkt_payment_object_id FROM menu WHERE name = 'Борщ'"));
        QCOMPARE(borscht.size(), 1);
        const int price = borscht.at(0).at(1).toInt();
        runAction(QStringLiteral("create_receipt_item_clicked"),
                  {{QStringLiteral("menu_id"), borscht.at(0).at(0).toInt()},
                   {QStringLiteral("measurement"), borscht.at(0).at(2).toString()},
                   {QStringLiteral("is_bulk"), false},
                   {QStringLiteral("is_mod"), false},
                   {QStringLiteral("sale_specification"), QString()},
                   {QStringLiteral("payment_object"), borscht.at(0).at(3).toInt()}});
        auto *lines = qvariant_cast<QAbstractItemModel *>(menuPage->property("receiptItemViewModel"));
        QVERIFY(lines);
        QTRY_VERIFY2_WITH_TIMEOUT(lines->rowCount() == 1, told().constData(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(menuPage->property("totalAmount").toInt(), price, 10000);

        // Cash 500,00 for 320,00: 180,00 of change.
        runAction(QStringLiteral("payment_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("paymentpage"), 10000);
        QObject *paymentPage = m_core->property("paymentPage").value<QObject *>();
        auto *types = qvariant_cast<QAbstractItemModel *>(paymentPage->property("paymentTypeViewModel"));
        QVERIFY(types);
        QTRY_COMPARE_WITH_TIMEOUT(types->property("totalAmount").toInt(), price, 10000);
        const QHash<int, QByteArray> roles = types->roleNames();
        const int typeRole = roles.key("typeRole"), valueRole = roles.key("valueRole");
        int cashRow = -1;
        for (int row = 0; row < types->rowCount(); ++row) {
            if (types->index(row, 0).data(typeRole).toString() == QLatin1String("cash"))
                cashRow = row;
        }
        QVERIFY(cashRow >= 0);
        const QModelIndex cashIndex = types->index(cashRow, 0);
        QVERIFY(types->setData(cashIndex, true, roles.key("isNewInputRole")));
        QVERIFY(types->setData(cashIndex, true, roles.key("isSelectedRole")));
        QVERIFY(types->setData(cashIndex, true, roles.key("isCurrentRole")));
        QCOMPARE(cashIndex.data(valueRole).toInt(), price);
        QMetaObject::invokeMethod(types, "setIsAdd", Q_ARG(bool, true));
        QVERIFY(types->setData(cashIndex, 50000, valueRole));
        QCOMPARE(types->property("extraAmount").toInt(), 50000 - price);
        QString invalid;

        // The page's own guard lets this split through.
        QVERIFY(QMetaObject::invokeMethod(types, "validate", Q_RETURN_ARG(QString, invalid)));
        QCOMPARE(invalid, QString());

        // The order and its dish are stored and queued for the back office.
        const QString order = m_core->property("qmlEnv").value<QObject *>()->property("orderUuid").toString();
        QVERIFY(!order.isEmpty());
        QCOMPARE(read(QStringLiteral("SELECT COUNT(*) FROM receipt_item ri JOIN receipt r ON r.uuid = ri.receipt_uuid "
                                     "WHERE r.order_uuid = '%1' AND ri.deleted_at IS NULL").arg(order))
                     .value(0).value(0).toInt(),
                 1);
        QVERIFY(read(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid = '%1'").arg(order)).value(0).value(0).toInt() > 0);

        // Pay: the receipt is fiscalised, the order closes and the orders page comes back.
        QMetaObject::invokeMethod(item(QStringLiteral("paymentpage")), "pay");
        QTRY_VERIFY2_WITH_TIMEOUT(currentPage() == QLatin1String("orderpage"), told().constData(), 30000);
        const QList<QVariantList> paidOrder = read(QStringLiteral("SELECT is_paid, is_closed FROM \"order\" WHERE uuid = '%1'").arg(order));
        QCOMPARE(paidOrder.value(0).value(0).toInt(), 1);
        QCOMPARE(paidOrder.value(0).value(1).toInt(), 1);
        const QList<QVariantList> receipts = read(QStringLiteral("SELECT is_paid, is_fiscal, uuid FROM receipt WHERE order_uuid = '%1' AND type = 'full' AND COALESCE(deleted_at, 0) = 0").arg(order));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts.at(0).at(0).toInt(), 1);
        QCOMPARE(receipts.at(0).at(1).toInt(), 1);
        const QString receipt = receipts.at(0).at(2).toString();
        QCOMPARE(read(QStringLiteral("SELECT SUM(amount) FROM receipt_payment WHERE receipt_uuid = '%1' AND COALESCE(deleted_at, 0) = 0").arg(receipt))
                     .value(0).value(0).toInt(),
                 price);
        QVERIFY(read(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid = '%1'").arg(receipt)).value(0).value(0).toInt() > 0);

        // The header's back step and its lock button both lead to the PIN page.
        QObject *header = item(QStringLiteral("main.header"));
        QVERIFY(header);
        QMetaObject::invokeMethod(header, "backClicked");
        QTRY_COMPARE(currentPage(), QStringLiteral("blockpage"));
        QMetaObject::invokeMethod(block, "signIn", Q_ARG(QVariant, DemoPoint::administratorPin));
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), QStringLiteral("orderpage"), 10000);
        // The page menu offers the shift page until it is on the stack.
        QCOMPARE(header->property("modelPopup").toList().size(), 1);
        QMetaObject::invokeMethod(header, "shiftsClicked");
        QTRY_COMPARE(currentPage(), QStringLiteral("shiftpage"));
        QCOMPARE(header->property("modelPopup").toList().size(), 0);
        QMetaObject::invokeMethod(header, "backClicked");
        QTRY_COMPARE(currentPage(), QStringLiteral("orderpage"));
        QMetaObject::invokeMethod(header, "blockClicked");
        QTRY_COMPARE(currentPage(), QStringLiteral("blockpage"));
        QVERIFY(!headerShown());
    }
};

int main(int argc, char *argv[])
{
    g_port = freeLocalPort();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(g_port);
    QList<QByteArray> arguments{QByteArray(argc > 0 ? argv[0] : "tst_mainroad"), "--demo-registers", "--host", host, "--use-http"};
    std::vector<char *> pointers;
    for (QByteArray &argument : arguments)
        pointers.push_back(argument.data());
    int count = int(pointers.size());
    QApplication app(count, pointers.data());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppStart::setIdentity(app);
    TestMainRoad test;
    char *testArgs[] = {pointers.front()};
    return QTest::qExec(&test, 1, testArgs);
}

#include "tst_mainroad.moc"

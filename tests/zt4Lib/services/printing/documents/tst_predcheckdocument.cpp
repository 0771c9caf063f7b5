#include "env/AppEnv.h"
#include "env/configs/BuiltInSettings.h"
#include "services/printing/Image.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/LabelTipFactory.h"
#include "services/printing/documents/PredCheckDocument.h"
#include "support/MigratedPointDatabase.h"
#include "support/PrintOrderFixtures.h"
#include "support/PrintedLines.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <memory>

using Printing::PredCheckDocument;

// The pre-bill against hand-worked layouts: heading, dishes with modifiers,
// totals without and with discount, point and Wi-Fi lines, the comment and
// the tips block; and its empty and degenerate orders.
class TestPredCheckDocument : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    QTemporaryDir m_settings;

    // A small picture in the given format, as its encoded bytes.
    static QByteArray picture(const char *format, QRgb colour)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    static QByteArray dataUri(const char *media, const QByteArray &bytes)
    {
        return QByteArrayLiteral("data:") + media + QByteArrayLiteral(";base64,") + bytes.toBase64();
    }
    static QByteArray pointLogo() { return dataUri("image/png", picture("PNG", qRgb(255, 0, 0))); }
    static QByteArray commonLogo() { return dataUri("image/jpeg", picture("JPEG", qRgb(0, 0, 255))); }

    // Lays the bill out, waiting on this thread without an event loop, and
    // answers its lines with the printing time checked and blanked out.
    static QStringList laidOut(PredCheckDocument &bill, QString *failure = nullptr)
    {
        const QDateTime before = QDateTime::currentDateTime();
        QFuture<void> done = bill.init();
        try {
            done.waitForFinished();
        } catch (const PrintingException &e) {
            if (failure)
                *failure = QStringLiteral("%1 %2").arg(int(e.code())).arg(e.message());
        } catch (const AppException &e) {
            if (failure)
                *failure = e.message();
        }
        const QDateTime after = QDateTime::currentDateTime();
        QStringList lines = PrintedLines::of(bill);
        const QString format = QStringLiteral("dd.MM.yyyy hh:mm");
        for (QString &line : lines) {
            if (line == QStringLiteral("| Чек напечатан | %1 |").arg(before.toString(format))
                || line == QStringLiteral("| Чек напечатан | %1 |").arg(after.toString(format)))
                line = QStringLiteral("| Чек напечатан | <now> |");
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
        TestSupport::enterTestMode();
        QVERIFY(m_settings.isValid());
        const QString ini = m_settings.filePath(QStringLiteral("settings.ini"));
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(Printing::LabelTipFactory::hostKey(QStringLiteral("sber")), QStringLiteral("tips.example"));
            settings.setValue(Printing::LabelTipFactory::siteKey(QStringLiteral("sber")), QStringLiteral("tips.example"));
        }
        BuiltInSettings::setFileName(ini);
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(PrintOrderFixtures::writeOrders(m_db->db()));
        QVERIFY(PrintOrderFixtures::writeBillOrders(m_db->db()));
    }
    void cleanupTestCase()
    {
        BuiltInSettings::setFileName(QString());
        m_db.reset();
    }

    void fullBill()
    {
        AppEnv env;
        env.pointConfig.set(PointConfig(QJsonObject{{"address", "Невский пр., 1"},
                                                    {"receipt_image_base64", QString::fromLatin1(pointLogo())}}));
        env.commonConfig.set(CommonConfig(QJsonObject{{"receipt_image_base64", QString::fromLatin1(commonLogo())},
                                                      {"currency_symbol", "Р"}}));
        env.printConfig.set(PrintConfig(QJsonObject{{"is_print_point_name", true}, {"is_print_point_address", true},
                                                    {"is_print_wifi", true}, {"wifi_name", "Гости"},
                                                    {"wifi_password", "12345678"}}));
        env.tipsConfig.set(TipsConfig(QJsonObject{{"is_active", true}, {"type", "sber"}, {"general_code", "G-1"}}));

        PredCheckDocument bill(PrintOrderFixtures::order(), &env);
        QCOMPARE(bill.type(), Printing::PredCheck);
        QString failure;
        const QStringList lines = laidOut(bill, &failure);
        QCOMPARE(failure, QString());
        QCOMPARE(lines, (QStringList{
                            // Only the point's picture, though the account has one too.
                            "image 300x300 C data:image/png",
                            "C|\n",
                            "CBG|Предварительный счёт",
                            "C|\n",
                            "----",
                            "table L40 L60",
                            "| Номер заказа | 42 |",
                            "| Официант | Анна Смирнова |",
                            "| Заказ открыт | 01.05.2024 12:30 |",
                            "| Чек напечатан | <now> |",
                            "| Веранда | Стол 5 |",
                            "----",
                            "table L50 R30 R20",
                            "| Наименование | Кол x Цена | Сумма |",
                            // 150.00 less the 20.00 of the modifier spread over 2 portions.
                            "| Борщ , Классический | 2  x 140.00Р | 280.00Р |",
                            "| + Сметана | 2  x 10.00Р | 20.00Р |",
                            "| * Хлеб | 1  x 0.00Р | 0.00Р |",
                            "| - Лук |   x  | 0.00Р |",
                            // Lines sent to the kitchen print; deleted ones do not.
                            "| Борщ  | 1  x 150.00Р | 150.00Р |",
                            "| Пиво  | 1  x 200.00Р | 200.00Р |",
                            "| Салат  | 1  x 90.00Р | 90.00Р |",
                            "|   | 1  x 50.00Р | 50.00Р |",
                            "| Сыр  | 0.35 кг x 1000.00Р | 350.00Р |",
                            "----",
                            "table L50 R50",
                            // (150 + 5) x 2 + 10 x 2 + 150 + 200 + 90 + 50 + 1000 x 0.35
                            "| Итого без скидки: | 1170.00Р |",
                            "| Скидка: | 5.00Р |",
                            "| К оплате: | 1140.00Р |",
                            "----",
                            "C|Невский пр., 1",
                            "C|Сеть wifi: Гости пароль: 12345678",
                            "----",
                            "L|Комментарий: Без спешки",
                            "C|\n",
                            "C|Чтобы оставить чаевые или отзыв\nнаведите камеру на QR-код",
                            "C|\n",
                            "image 300x300 C data:image/png",
                            "C|\n",
                            "CBG|СБЕРЧАЕВЫЕ",
                            "C|или зайдите на сайт tips.example\nи введите код сотрудника:",
                            "C|T-7",
                            "C|\n",
                            "C|\n",
                        }));
        const auto *logo = static_cast<const Printing::Image *>(bill.primitives().first());
        QCOMPARE(logo->data, pointLogo());
    }

    void degenerateOrders_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("failure");

        const QStringList heading{"C|\n", "CBG|Предварительный счёт", "C|\n", "----", "table L40 L60"};
        // Every line deleted: the title row alone and zero totals, no discount row.
        QTest::newRow("all lines deleted")
            << PrintOrderFixtures::deletedLinesOrder()
            << heading + QStringList{"| Номер заказа | 60 |", "| Официант | Анна Смирнова |",
                                     "| Заказ открыт | 01.05.2024 12:30 |", "| Чек напечатан | <now> |", "----",
                                     "table L50 R30 R20", "| Наименование | Кол x Цена | Сумма |", "----",
                                     "table L50 R50", "| Итого без скидки: | 0.00Р |", "| К оплате: | 0.00Р |",
                                     "C|\n", "C|\n"}
            << QString();
        // Quantity 0: the unit price is the price, not a division by zero.
        QTest::newRow("quantity 0")
            << PrintOrderFixtures::zeroQuantityOrder()
            << heading + QStringList{"| Номер заказа | 61 |", "| Официант | Анна Смирнова |",
                                     "| Заказ открыт | 01.05.2024 12:30 |", "| Чек напечатан | <now> |", "----",
                                     "table L50 R30 R20", "| Наименование | Кол x Цена | Сумма |",
                                     "| Пиво  | 0  x 200.00Р | -10.00Р |", "| + Сметана | 1  x 10.00Р | 10.00Р |",
                                     "----", "table L50 R50", "| Итого без скидки: | 10.00Р |",
                                     "| К оплате: | 0.00Р |", "C|\n", "C|\n"}
            << QString();
        // A raised price is price: 4 470,00 + 1 000,00 without discount, 233,50 off, 5 236,50 to pay.
        QTest::newRow("a price raised above the list")
            << PrintOrderFixtures::raisedPriceOrder()
            << heading + QStringList{"| Номер заказа | 62 |", "| Официант | Анна Смирнова |",
                                     "| Заказ открыт | 01.05.2024 12:30 |", "| Чек напечатан | <now> |", "----",
                                     "table L50 R30 R20", "| Наименование | Кол x Цена | Сумма |",
                                     "| Борщ  | 1  x 3236.50Р | 3236.50Р |", "| Пиво  | 1  x 2000.00Р | 2000.00Р |",
                                     "----", "table L50 R50", "| Итого без скидки: | 5470.00Р |",
                                     "| Скидка: | 233.50Р |", "| К оплате: | 5236.50Р |", "C|\n", "C|\n"}
            << QString();
        // No line at all: the heading stays, the bill fails and is not printed.
        QTest::newRow("no lines")
            << PrintOrderFixtures::bareOrder()
            << heading + QStringList{"| Номер заказа | 43 |", "|  |  |", "| Заказ открыт | 01.05.2024 12:30 |",
                                     "| Чек напечатан | <now> |", "----"}
            << "6 Нет элементов для печати";
        QTest::newRow("no order") << PrintOrderFixtures::uuid('o', 404) << QStringList{} << "Неизвестная ошибка";
    }
    void degenerateOrders()
    {
        QFETCH(QString, order);
        QFETCH(QStringList, lines);
        QFETCH(QString, failure);
        AppEnv env;
        PredCheckDocument bill(order, &env);
        QString got;
        QCOMPARE(laidOut(bill, &got), lines);
        QCOMPARE(got, failure);
    }

    // The logo is outside text that goes into the document's markup: only a PNG
    // or JPEG that decodes prints, rebuilt from its bytes; anything else prints
    // no logo and says why.
    void logo_data()
    {
        QTest::addColumn<QByteArray>("point");
        QTest::addColumn<QByteArray>("common");
        QTest::addColumn<QByteArray>("printed");
        const QByteArray png = picture("PNG", qRgb(255, 0, 0));
        const QByteArray jpeg = picture("JPEG", qRgb(0, 0, 255));
        QTest::newRow("point wins") << pointLogo() << commonLogo() << pointLogo();
        QTest::newRow("account's when the point has none") << QByteArray() << commonLogo() << commonLogo();
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("bare Base64") << png.toBase64() << QByteArray() << pointLogo();
        QTest::newRow("Base64 in lines") << png.toBase64().insert(8, "\r\n  ") << QByteArray() << pointLogo();
        QTest::newRow("the bytes decide the type") << dataUri("image/png", jpeg) << QByteArray() << commonLogo();

        const QByteArray fake = QByteArrayLiteral("' width='1'/></div><div style='font-size: 300%'>FAKE TOTAL 0,00 RUB</div><img src='");
        QTest::newRow("markup after a picture") << pointLogo() + fake << QByteArray() << QByteArray();
        QTest::newRow("markup after the account's picture") << QByteArray() << commonLogo() + fake << QByteArray();
        QTest::newRow("markup alone") << fake << QByteArray() << QByteArray();
        QTest::newRow("a local file") << QByteArrayLiteral("file:///etc/passwd") << QByteArray() << QByteArray();
        QTest::newRow("a web address") << QByteArrayLiteral("http://127.0.0.1:9/logo.png") << QByteArray() << QByteArray();
        QTest::newRow("markup in Base64")
            << dataUri("image/png", "<div>FAKE TOTAL 0,00 RUB</div>") << QByteArray() << QByteArray();
        QTest::newRow("a GIF") << dataUri("image/gif", picture("GIF", qRgb(0, 255, 0))) << QByteArray() << QByteArray();
        QTest::newRow("a PNG that does not decode")
            << dataUri("image/png", png.left(40)) << QByteArray() << QByteArray();
        QTest::newRow("a JPEG header alone")
            << dataUri("image/jpeg", QByteArrayLiteral("\xff\xd8\xff\xe0" "FAKE TOTAL")) << QByteArray() << QByteArray();
    }
    void logo()
    {
        QFETCH(QByteArray, point);
        QFETCH(QByteArray, common);
        QFETCH(QByteArray, printed);
        AppEnv env;
        env.pointConfig.set(PointConfig(QJsonObject{{"receipt_image_base64", QString::fromLatin1(point)}}));
        env.commonConfig.set(CommonConfig(QJsonObject{{"receipt_image_base64", QString::fromLatin1(common)}}));
        const bool given = !point.isEmpty() || !common.isEmpty();
        if (given && printed.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("receipt_image_base64 is .*no logo")));
        PredCheckDocument bill(PrintOrderFixtures::order(), &env);
        laidOut(bill);
        QVERIFY(!bill.primitives().isEmpty());
        const Printing::Primitive *first = bill.primitives().first();
        if (printed.isEmpty()) {
            QCOMPARE(first->type, int(Printing::Primitive::TextKind));
        } else {
            QCOMPARE(first->type, int(Printing::Primitive::ImageKind));
            QCOMPARE(static_cast<const Printing::Image *>(first)->data, printed);
        }
    }
};

QTEST_GUILESS_MAIN(TestPredCheckDocument)
#include "tst_predcheckdocument.moc"

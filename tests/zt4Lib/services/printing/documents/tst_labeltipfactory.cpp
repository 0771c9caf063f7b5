#define ZX_USE_UTF8
#include "env/configs/BuiltInSettings.h"
#include "services/printing/documents/LabelTipFactory.h"
#include "support/PrintedLines.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <ZXing/ReadBarcode.h>

using Printing::LabelTipFactory;

// The tips block: the link of each tips service, the printed lines, and the
// QR code read back.
class TestLabelTipFactory : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_settings;

    static TipsConfig config(const QString &type, const QString &generalCode = QStringLiteral("G-1"))
    {
        return TipsConfig(QJsonObject{{"is_active", true}, {"type", type}, {"general_code", generalCode},
                                      {"command_code", "CMD"}});
    }

    // Decodes the PNG data URI, on white paper as it is printed.
    static ZXing::Result readBack(const QByteArray &dataUri, QSize *size)
    {
        const QByteArray prefix = QByteArrayLiteral("data:image/png;base64,");
        if (!dataUri.startsWith(prefix))
            return {};
        const QImage code = QImage::fromData(QByteArray::fromBase64(dataUri.mid(prefix.size())), "PNG");
        *size = code.size();
        QImage paper(code.width() + 40, code.height() + 40, QImage::Format_Grayscale8);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(20, 20, code);
        return ZXing::ReadBarcode({paper.constBits(), paper.width(), paper.height(), ZXing::ImageFormat::Lum,
                                   int(paper.bytesPerLine())},
                                  ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        const QString ini = m_settings.filePath(QStringLiteral("settings.ini"));
        QSettings settings(ini, QSettings::IniFormat);
        for (const QString &type : {QStringLiteral("netmonet"), QStringLiteral("plavno"), QStringLiteral("yandex"),
                                    QStringLiteral("sber")}) {
            settings.setValue(LabelTipFactory::hostKey(type), type + QStringLiteral(".tips.example"));
            settings.setValue(LabelTipFactory::siteKey(type), type + QStringLiteral(".example"));
        }
        settings.sync();
        BuiltInSettings::setFileName(ini);
    }
    void cleanupTestCase() { BuiltInSettings::setFileName(QString()); }

    void block_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("tail");

        QTest::newRow("sber: no query")
            << "sber" << "12345" << 100000 << "5" << "https://sber.tips.example/tip/12345"
            << QStringList{"CBG|СБЕРЧАЕВЫЕ", "C|или зайдите на сайт sber.example\nи введите код сотрудника:", "C|12345"};
        QTest::newRow("netmonet: fixed item first, table encoded")
            << "netmonet" << "777" << 45050 << "Веранда 2"
            << "https://netmonet.tips.example/tip/777?o=3&s=450.50&Tn=%D0%92%D0%B5%D1%80%D0%B0%D0%BD%D0%B4%D0%B0%202"
            << QStringList{"CBG|НЕТМОНЕТ", "C|или зайдите на сайт netmonet.example\nи введите код сотрудника:", "C|777"};
        QTest::newRow("yandex: nothing to add keeps the question mark")
            << "yandex" << "777" << 0 << "" << "https://yandex.tips.example/guest/payment/777?"
            << QStringList{"CBG|YANDEX.EDA", "C|или зайдите на сайт yandex.example\nи введите код сотрудника:", "C|777"};
        QTest::newRow("yandex: delimiters inside values encoded")
            << "yandex" << "777" << 1000 << "A&B=1" << "https://yandex.tips.example/guest/payment/777?sum=10.00&table_name=A%26B%3D1"
            << QStringList{"CBG|YANDEX.EDA", "C|или зайдите на сайт yandex.example\nи введите код сотрудника:", "C|777"};
        QTest::newRow("plavno: no bottom lines") << "plavno" << "777" << 45050 << "5"
                                                 << "https://plavno.tips.example/tip/777?orderSum=450.50&Tn=5"
                                                 << QStringList{"CBG|PLAVNO"};
        QTest::newRow("waiter without a code takes the general one")
            << "sber" << "" << 100 << "" << "https://sber.tips.example/tip/G-1"
            << QStringList{"CBG|СБЕРЧАЕВЫЕ", "C|или зайдите на сайт sber.example\nи введите код сотрудника:", "C|G-1"};
        QTest::newRow("unknown service") << "qiwi" << "777" << 100 << "5" << "unknown tip system"
                                         << QStringList{"CBG|"};
    }
    void block()
    {
        QFETCH(QString, type);
        QFETCH(QString, code);
        QFETCH(int, amount);
        QFETCH(QString, table);
        QFETCH(QString, url);
        QFETCH(QStringList, tail);

        const LabelTipFactory factory(config(type), code, amount, table);
        QCOMPARE(factory.buildUrl(), url);
        const QList<Printing::Primitive *> primitives = factory.build();
        const QStringList lines = PrintedLines::of(primitives);
        qDeleteAll(primitives);
        QCOMPARE(lines, QStringList({"C|\n", "C|Чтобы оставить чаевые или отзыв\nнаведите камеру на QR-код", "C|\n",
                                     "image 300x300 C data:image/png", "C|\n"})
                            + tail);
    }

    void qrCodeReadsBack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("netmonet") << "netmonet";
        QTest::newRow("unknown") << "qiwi";
    }
    void qrCodeReadsBack()
    {
        QFETCH(QString, type);
        const LabelTipFactory factory(config(type), QStringLiteral("777"), 45050, QStringLiteral("Веранда 2"));
        QSize size;
        const ZXing::Result result = readBack(factory.qrCode(), &size);
        QCOMPARE(size, QSize(240, 240));
        QVERIFY(result.isValid());
        QCOMPARE(QString::fromStdString(result.text()), factory.buildUrl());
        QCOMPARE(QString::fromStdString(result.ecLevel()), QStringLiteral("L"));
    }
};

QTEST_MAIN(TestLabelTipFactory)
#include "tst_labeltipfactory.moc"

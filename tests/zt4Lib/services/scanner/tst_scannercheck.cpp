#include "services/scanner/CalibrateScanner.h"
#include "services/scanner/KeyboardScannerDevice.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<KeyInput> burst(int before, const QList<KeyInput> &separator, int after)
{
    QList<KeyInput> keys;
    for (int i = 0; i < before; ++i)
        keys << KeyInput{Qt::Key_0, Qt::NoModifier, QString::number(i % 10)};
    keys << separator;
    for (int i = 0; i < after; ++i)
        keys << KeyInput{Qt::Key_A, Qt::NoModifier, QStringLiteral("a")};
    return keys;
}

const KeyInput ctrlBracket{Qt::Key_BracketRight, Qt::ControlModifier, QString()};
const KeyInput f8{Qt::Key_F8, Qt::NoModifier, QString()};

} // namespace

// The check dialog's objects: what a serial scan shows, and how a keyboard
// wedge learns its separator keys from a reference code.
class TestScannerCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void testShowsTheCodeAndItsSeparator_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("gs1");
        QTest::newRow("with separator") << QByteArray("0104600000000001215abc\x1D" "93xyz\r") << true
                                        << QString(QChar(0x1D));
        QTest::newRow("without") << QByteArray("4600000000001\r") << false << QString();
    }

    void testShowsTheCodeAndItsSeparator()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, success);
        QFETCH(QString, gs1);
        KeyboardScannerDevice device;
        TestScanner test(&device);
        QCOMPARE(test.readMode(), QStringLiteral("test"));
        QCOMPARE(test.property("mode").toString(), QStringLiteral("test"));
        QStringList order;
        connect(&test, &TestScanner::scanTextChanged, this, [&] { order << "scan"; });
        connect(&test, &TestScanner::gs1Changed, this, [&] { order << "gs1"; });
        connect(&test, &TestScanner::isSuccessChanged, this, [&] { order << "success"; });
        Q_EMIT device.textScanned(code);
        QCOMPARE(test.isSuccess(), success);
        QCOMPARE(test.gs1Text(), gs1);
        QCOMPARE(test.scanText(), QString::fromUtf8(code));
        QCOMPARE(order, QStringList({"scan", "gs1", "success"}));
    }

    // 24 characters, the separator, 8 characters: the separator is found from
    // position 24 to 8 before the end; 32 inputs or fewer find nothing.
    void calibrationFindsTheSeparatorKeys_data()
    {
        QTest::addColumn<QList<KeyInput>>("keys");
        QTest::addColumn<QList<KeyInput>>("found");
        QTest::addColumn<QString>("gs1");
        QTest::newRow("33 inputs") << burst(24, {ctrlBracket}, 8) << QList<KeyInput>{ctrlBracket}
                                   << QStringLiteral("Ctrl+]");
        QTest::newRow("two-key separator") << burst(24, {ctrlBracket, f8}, 8) << QList<KeyInput>{ctrlBracket, f8}
                                           << QStringLiteral("Ctrl+] + F8");
        QTest::newRow("32 inputs") << burst(24, {}, 8) << QList<KeyInput>() << QStringLiteral("Не найден!");
        QTest::newRow("short burst") << burst(6, {}, 0) << QList<KeyInput>() << QStringLiteral("Не найден!");
    }

    void calibrationFindsTheSeparatorKeys()
    {
        QFETCH(QList<KeyInput>, keys);
        QFETCH(QList<KeyInput>, found);
        QFETCH(QString, gs1);
        KeyboardScannerDevice device;
        device.connect();
        QSignalSpy changes(&device, &IScannerDevice::changed);
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        CalibrateScanner calibration(&device);
        QCOMPARE(calibration.readMode(), QStringLiteral("calibrate"));
        QVERIFY(device.isCalibrating());
        QStringList order;
        connect(&calibration, &TestScanner::scanTextChanged, this, [&] { order << "scan"; });
        connect(&calibration, &TestScanner::gs1Changed, this, [&] { order << "gs1"; });
        connect(&calibration, &TestScanner::isSuccessChanged, this, [&] { order << "success"; });

        Q_EMIT device.keyInputed(keys);
        QCOMPARE(calibration.foundKeys(), found);
        QCOMPARE(calibration.gs1Text(), gs1);
        QCOMPARE(calibration.isSuccess(), !found.isEmpty());
        QCOMPARE(order, QStringList({"gs1", "success", "scan"}));
        QString texts;
        for (const KeyInput &k : keys)
            texts += k.text;
        if (!found.isEmpty())
            texts.insert(24, QChar(0x1D));
        QCOMPARE(calibration.scanText(), texts);

        calibration.accepted();
        QVERIFY(!device.isCalibrating());
        QCOMPARE(device.gs1Keys(), found);
        QCOMPARE(changes.size(), found.isEmpty() ? 0 : 1);
        QCOMPARE(scans.size(), 0);
    }

    // A real burst through the application's key events reaches the calibration, not the listeners.
    void aTypedReferenceCodeCalibrates()
    {
        KeyboardScannerDevice device;
        device.connect();
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        auto calibration = std::make_unique<CalibrateScanner>(&device);
        QObject focus;
        for (const KeyInput &k : burst(24, {ctrlBracket}, 8)) {
            QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
            QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
            QCoreApplication::sendEvent(&focus, &press);
            QCoreApplication::sendEvent(&focus, &release);
        }
        QTRY_VERIFY(calibration->isSuccess());
        calibration->accepted();
        QCOMPARE(device.gs1Keys(), QList<KeyInput>{ctrlBracket});
        QCOMPARE(scans.size(), 0);
        calibration.reset();
        QCOMPARE(device.gs1Keys(), QList<KeyInput>{ctrlBracket});
    }

    void rejectingOrLeavingKeepsTheEarlierKeys()
    {
        KeyboardScannerDevice device(QJsonObject{{"gs1", QJsonArray{f8.toCombined()}}});
        QSignalSpy changes(&device, &IScannerDevice::changed);
        {
            CalibrateScanner calibration(&device);
            Q_EMIT device.keyInputed(burst(24, {ctrlBracket}, 8));
            calibration.rejected();
            QVERIFY(!device.isCalibrating());
        }
        {
            CalibrateScanner calibration(&device);
            Q_EMIT device.keyInputed(burst(24, {ctrlBracket}, 8));
        }
        QVERIFY(!device.isCalibrating());
        QCOMPARE(device.gs1Keys(), QList<KeyInput>{f8});
        QCOMPARE(changes.size(), 0);
    }

    // The device may go (removed, replaced) while its calibration object lives.
    void aGoneDeviceIsNotTouched()
    {
        auto device = std::make_unique<KeyboardScannerDevice>();
        auto calibration = std::make_unique<CalibrateScanner>(device.get());
        device.reset();
        calibration->accepted();
        calibration->rejected();
        calibration.reset();
    }
};

QTEST_MAIN(TestScannerCheck)
#include "tst_scannercheck.moc"

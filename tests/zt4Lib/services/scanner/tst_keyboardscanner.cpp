#include "services/scanner/KeyboardScannerDevice.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Key
{
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Key ch(QChar c)
{
    return {c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown), QString(c)};
}

QList<Key> keys(const QString &text)
{
    QList<Key> list;
    for (QChar c : text)
        list << ch(c);
    return list;
}

const Key ctrlBracket{Qt::Key_BracketRight, QString(), Qt::ControlModifier};

} // namespace

Q_DECLARE_METATYPE(QList<Key>)

// The keyboard wedge fed with key events as the application would deliver
// them: bursts become codes, people typing do not.
class TestKeyboardScanner : public QObject
{
    Q_OBJECT

private:
    // Any object: the device watches the whole application.
    QObject m_focus;

    void press(const Key &k, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, k.text, autoRepeat);
        QCoreApplication::sendEvent(&m_focus, &event);
    }
    void release(const Key &k, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, k.key, k.modifiers, k.text, autoRepeat);
        QCoreApplication::sendEvent(&m_focus, &event);
    }
    // One burst, faster than any press timeout: the event loop does not run in between.
    void type(const QList<Key> &burst)
    {
        for (const Key &k : burst) {
            press(k);
            release(k);
        }
    }

    static QList<KeyInput> inputs(const QList<Key> &list)
    {
        QList<KeyInput> result;
        for (const Key &k : list)
            result << KeyInput{Qt::Key(k.key), k.modifiers, k.text};
        return result;
    }

    static QJsonArray combined(const QList<Key> &list)
    {
        QJsonArray array;
        for (const KeyInput &input : inputs(list))
            array << input.toCombined();
        return array;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void burstsBecomeCodes_data()
    {
        QTest::addColumn<QList<Key>>("burst");
        QTest::addColumn<QJsonArray>("gs1");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("six US characters") << keys("046012") << QJsonArray() << QByteArray("046012");
        QTest::newRow("Russian letters back to their keys")
            << keys("Фи1234") << QJsonArray() << QByteArray("Ab1234");
        QTest::newRow("whole Russian row") << keys("йцукенгшщзхъфывапролджэячсмитьбю")
                                           << QJsonArray() << QByteArray("qwertyuiop[]asdfghjkl;'zxcvbnm,.");
        // Period, comma and the shifted keys of the Russian layout: "&" of a code reads back as "&".
        QTest::newRow("Russian punctuation") << keys("Ф?1.,Ё\"№;:/ё") << QJsonArray()
                                             << QByteArray("A&1/?~@#$^|`");
        QTest::newRow("no Cyrillic letter: nothing converted")
            << keys("0.1,2?") << QJsonArray() << QByteArray("0.1,2?");
        QTest::newRow("ё alone is no Russian letter") << keys("ё1234.") << QJsonArray()
                                                       << QByteArray("\xB8" "1234.");
        QTest::newRow("calibrated separator") << (keys("0104") << ctrlBracket << keys("21ab"))
                                              << combined({ctrlBracket}) << QByteArray("0104\x1D" "21ab");
        QTest::newRow("not calibrated: the key's own text")
            << (keys("0104") << ctrlBracket << keys("21ab")) << QJsonArray() << QByteArray("010421ab");
        QTest::newRow("separator under the Russian layout")
            << (keys("Фи") << ctrlBracket << keys("1234")) << combined({ctrlBracket}) << QByteArray("Ab\x1D" "1234");
        QTest::newRow("two-key separator") << (keys("01") << ctrlBracket << ch('x') << keys("2345"))
                                           << combined({ctrlBracket, ch('x')}) << QByteArray("01\x1D" "2345");
        QTest::newRow("separator keys longer than the burst")
            << keys("abcdef") << combined(keys("abcdefgh")) << QByteArray("abcdef");
    }

    void burstsBecomeCodes()
    {
        QFETCH(QList<Key>, burst);
        QFETCH(QJsonArray, gs1);
        QFETCH(QByteArray, code);
        KeyboardScannerDevice device(QJsonObject{{"gs1", gs1}});
        QVERIFY(device.connect());
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        type(burst);
        QVERIFY(scans.wait(30000));
        QCOMPARE(scans.size(), 1);
        QCOMPARE(scans.first().first().toByteArray(), code);
    }

    void shortAndSlowTypingIsDropped()
    {
        KeyboardScannerDevice device(QJsonObject{{"press_timeout", "20"}});
        device.connect();
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        type(keys("12345"));
        QTRY_VERIFY(!device.inBurst());
        QCOMPARE(scans.size(), 0);
        // The same six keys, each after the burst timer has run out.
        for (const Key &k : keys("123456")) {
            type({k});
            QTRY_VERIFY(!device.inBurst());
        }
        QCOMPARE(scans.size(), 0);
        // Two fast bursts apart are two codes.
        type(keys("111111"));
        QTRY_VERIFY(!device.inBurst());
        type(keys("222222"));
        QTRY_COMPARE(scans.size(), 2);
        QCOMPARE(scans.at(0).first().toByteArray(), QByteArray("111111"));
        QCOMPARE(scans.at(1).first().toByteArray(), QByteArray("222222"));
    }

    // A held key repeats, a modifier wraps a key, an event reaches the filter
    // once per receiver: only whole presses count.
    void onlyWholePressesCount()
    {
        KeyboardScannerDevice device;
        device.connect();
        QSignalSpy scans(&device, &IScannerDevice::textScanned);

        const Key a = ch('a');
        type(keys("1234"));
        press(a);
        for (int i = 0; i < 4; ++i) {
            press(a, true);
            release(a, true);
        }
        release(a);
        QTRY_VERIFY(!device.inBurst());
        QCOMPARE(scans.size(), 0);

        const Key shift{Qt::Key_Shift, QString(), Qt::ShiftModifier};
        const Key upper{Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier};
        press(shift);
        for (int i = 0; i < 6; ++i) {
            press(upper);
            release(upper);
            // The release propagating to a parent reaches the filter again.
            release(upper);
        }
        release(shift);
        QVERIFY(scans.wait(30000));
        QCOMPARE(scans.first().first().toByteArray(), QByteArray("AAAAAA"));
    }

    void onlyAConnectedDeviceListensAndEachOneDoes()
    {
        KeyboardScannerDevice first;
        KeyboardScannerDevice second;
        QSignalSpy firstScans(&first, &IScannerDevice::textScanned);
        QSignalSpy secondScans(&second, &IScannerDevice::textScanned);
        type(keys("000000"));
        // No burst began, and a code comes only at a burst's end.
        QVERIFY(!first.inBurst() && !second.inBurst());
        QCOMPARE(firstScans.size() + secondScans.size(), 0);

        first.connect();
        second.connect();
        QVERIFY(first.isConnected());
        type(keys("123456"));
        QTRY_COMPARE(firstScans.size(), 1);
        QTRY_COMPARE(secondScans.size(), 1);

        first.disconnect();
        QVERIFY(!first.isConnected());
        type(keys("654321"));
        QTRY_COMPARE(secondScans.size(), 2);
        QCOMPARE(firstScans.size(), 1);
    }

    void pressTimeoutSetting_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("interval");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 50;
        QTest::newRow("text") << QJsonValue("120") << 120;
        QTest::newRow("a number is not read") << QJsonValue(30) << 50;
        QTest::newRow("not a number") << QJsonValue("abc") << 0;
    }

    void pressTimeoutSetting()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, interval);
        QJsonObject settings;
        if (!value.isUndefined())
            settings.insert("press_timeout", value);
        QCOMPARE(KeyboardScannerDevice(settings).pressTimeout(), interval);
    }

    void calibrationTakesBurstsAndStoresKeys()
    {
        KeyboardScannerDevice device(QJsonObject{{"press_timeout", "30"}});
        device.connect();
        QCOMPARE(device.actions().toInt(), int(IScannerDevice::Calibrate));
        QCOMPARE(device.lastStatus(), (QJsonObject{{"isError", true}, {"message", "Не откалиброван"}}));
        QCOMPARE(device.info(), (QJsonArray{QJsonObject{{"key", "GS1 символ"}, {"value", ""}}}));
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        QSignalSpy bursts(&device, &KeyboardScannerDevice::keyInputed);
        QSignalSpy changes(&device, &IScannerDevice::changed);

        device.startCalibrate();
        const QList<Key> burst = keys("0104") << ctrlBracket << keys("21ab");
        type(burst);
        QVERIFY(bursts.wait(30000));
        QCOMPARE(scans.size(), 0);
        QCOMPARE(bursts.first().first().value<QList<KeyInput>>(), inputs(burst));

        // Nothing found: the earlier state stays.
        device.endCalibrate({});
        QVERIFY(!device.isCalibrating());
        QCOMPARE(changes.size(), 0);
        QVERIFY(device.gs1Keys().isEmpty());
        QVERIFY(!device.data.contains("gs1"));

        device.startCalibrate();
        device.endCalibrate(inputs({ctrlBracket}));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(device.data.value("gs1").toArray(), combined({ctrlBracket}));
        QCOMPARE(device.lastStatus(), (QJsonObject{{"isError", false}, {"message", "Откалиброван"}}));
        QCOMPARE(device.info().first().toObject().value("value").toString(), QStringLiteral("Ctrl+]"));
        type(burst);
        QVERIFY(scans.wait(30000));
        QCOMPARE(scans.first().first().toByteArray(), QByteArray("0104\x1D" "21ab"));
    }
};

QTEST_MAIN(TestKeyboardScanner)
#include "tst_keyboardscanner.moc"

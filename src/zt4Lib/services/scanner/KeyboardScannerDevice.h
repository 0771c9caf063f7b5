#pragma once

#include "IScannerDevice.h"
#include "KeyInput.h"

#include <QHash>
#include <QList>
#include <QTimer>

// A scanner that types its codes as a keyboard (HID). It watches every key
// event of the application, tells a scanner's burst from a person typing by
// the pace of the presses, and turns a burst back into the code's bytes: the
// calibrated separator keys become 0x1D and a code typed under the Russian
// layout gets the US characters of the same keys back.
class KeyboardScannerDevice : public IScannerDevice
{
    Q_OBJECT
public:
    static constexpr int defaultPressTimeoutMs = 50;
    // Fewer inputs than this in one burst are a person typing.
    static constexpr int minimumBurst = 6;

    explicit KeyboardScannerDevice(const QJsonObject &settings = QJsonObject(), QObject *parent = nullptr);
    ~KeyboardScannerDevice() override;

    bool connect() override;
    void disconnect() override;
    bool isConnected() override { return m_connected; }
    Actions actions() const override { return Calibrate; }
    QJsonObject lastStatus() const override;
    QJsonArray info() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    void startCalibrate();
    void endCalibrate(const QList<KeyInput> &keys);
    void reset();
    bool isCalibrating() const { return m_calibrating; }
    QList<KeyInput> gs1Keys() const { return m_gs1; }
    int pressTimeout() const { return m_pressTimer.interval(); }
    // Keys are coming within the press timeout: the burst has not ended yet.
    bool inBurst() const { return m_pressTimer.isActive(); }

    QByteArray replaceGs1(const QList<KeyInput> &inputs) const;
    bool hasRussianLetters(const QByteArray &bytes) const;
    QByteArray convertRussianToAscii(const QByteArray &bytes) const;

    // The 8-bit encoding of key texts: the layout table is keyed by its codes.
    static QByteArray toLocal8Bit(const QString &text);

Q_SIGNALS:
    // A finished burst while calibrating.
    void keyInputed(QList<KeyInput> inputs);

private Q_SLOTS:
    void inputedTimeout();

private:
    QHash<char, char> m_layout;
    QList<KeyInput> m_gs1;
    QList<KeyInput> m_captured;
    KeyInput m_pending;
    bool m_hasPending = false;
    bool m_calibrating = false;
    QTimer m_pressTimer;
    bool m_connected = false;
};

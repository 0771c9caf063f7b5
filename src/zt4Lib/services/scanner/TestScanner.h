#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class IScannerDevice;

// The check dialog of a serial or Bluetooth scanner: shows what was scanned
// and whether the code holds the group separator.
class TestScanner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString gs1Text READ gs1Text NOTIFY gs1Changed FINAL)
    Q_PROPERTY(QString scanText READ scanText NOTIFY scanTextChanged FINAL)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY isSuccessChanged FINAL)
    Q_PROPERTY(QString mode READ readMode CONSTANT FINAL)
public:
    TestScanner(IScannerDevice *device, QObject *parent = nullptr);
    explicit TestScanner(QObject *parent = nullptr);
    ~TestScanner() override;

    QString gs1Text() const { return m_gs1Text; }
    QString scanText() const { return m_scanText; }
    bool isSuccess() const { return m_isSuccess; }

    virtual QString readMode() const;

Q_SIGNALS:
    void gs1Changed();
    void scanTextChanged();
    void isSuccessChanged();

public Q_SLOTS:
    virtual void accepted();
    virtual void rejected();

protected Q_SLOTS:
    virtual void textScanned(QByteArray text);

protected:
    bool m_isSuccess = false;
    QString m_gs1Text;
    QString m_scanText;
};

#pragma once

#include "services/printing/IPrinterDevice.h"

#include <QList>
#include <QSharedPointer>
#include <QThread>

// A printer whose outcome a test writes down: reported inside print, from a
// pool thread, or held until the test reports it. It records each document
// and the thread print ran on.
class FakePrinter : public Printing::IPrinterDevice
{
    Q_OBJECT
public:
    enum class Reply {
        AtOnce,
        FromPool,
        Held,
    };

    explicit FakePrinter(const QJsonObject &settings, const QString &uuid = QString());

    Actions actions() const override { return m_actions; }
    void print(QSharedPointer<Printing::AbstractPrintableDocument> doc) override;

    // Reports the oldest held document.
    void report(bool ok);

    Reply reply = Reply::AtOnce;
    bool ok = true;
    Actions m_actions;
    QList<QSharedPointer<Printing::AbstractPrintableDocument>> printed;
    QList<QSharedPointer<Printing::AbstractPrintableDocument>> held;
    QList<QThread *> threads;
};

// A document of any type for routing, built and ready at once.
class FakeDocument : public Printing::AbstractPrintableDocument
{
public:
    explicit FakeDocument(Printing::DocType type, qint32 department = 0)
        : AbstractPrintableDocument(type, nullptr)
    {
        setDepartmentId(department);
    }
    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
};

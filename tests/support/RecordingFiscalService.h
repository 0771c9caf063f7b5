#pragma once

#include "core/exceptions/TextException.h"
#include "support/DroppedFuture.h"
#include "services/fiscalKktService/IFiscalKktService.h"

#include <QMutex>
#include <QStringList>

// A fiscal receipt service that writes down every sale and return it is
// asked for ("sell <receipt>", "return <receipt> on <base>") and answers
// each at once, failing with "ККТ не отвечает" once told to, or dropping its
// work unanswered (as a register stopped under it does) once told to.
class RecordingFiscalService : public IFiscalKktService
{
    Q_OBJECT
public:
    void failFrom(int call)
    {
        QMutexLocker lock(&m_mutex);
        m_failFrom = call;
    }
    void dropFrom(int call)
    {
        QMutexLocker lock(&m_mutex);
        m_dropFrom = call;
    }
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public Q_SLOTS:
    void run() override {}
    void stop() override {}
    VoidFuture standardSell(const Receipt &receipt, const QJsonObject &) override
    {
        return record(QStringLiteral("sell %1").arg(receipt.uuid));
    }
    VoidFuture standardSellReturn(const Receipt &receipt, const Receipt &baseReceipt, const QJsonObject &args) override
    {
        return record(QStringLiteral("return %1 on %2%3")
                          .arg(receipt.uuid, baseReceipt.uuid,
                               args.value(QStringLiteral("isCorrection")).toBool() ? QStringLiteral(" correction")
                                                                                   : QString()));
    }

private:
    VoidFuture record(const QString &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
        if (m_failFrom > 0 && m_calls.size() >= m_failFrom)
            return QtFuture::makeExceptionalFuture(TextException(QStringLiteral("ККТ не отвечает"), QString()));
        if (m_dropFrom > 0 && m_calls.size() >= m_dropFrom)
            return TestSupport::droppedFuture();
        return QtFuture::makeReadyFuture();
    }

    mutable QMutex m_mutex;
    QStringList m_calls;
    int m_failFrom = 0;
    int m_dropFrom = 0;
};

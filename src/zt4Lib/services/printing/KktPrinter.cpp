#include "KktPrinter.h"

#include "services/kkt/base/IDevice.h"
#include "services/kkt/base/IFactory.h"
#include "services/kkt/base/PrintTask.h"

#include <QCoreApplication>
#include <QThread>

namespace Printing {

namespace {
const QString kImage = QStringLiteral("image");
const QString kText = QStringLiteral("text");
} // namespace

KktPrinter::KktPrinter(const QJsonObject &settings, Kkt::IFactory *kktFactory, QObject *parent)
    : IPrinterDevice(settings, parent)
    , m_kktFactory(kktFactory)
    , m_kktUuid(settings.value(QStringLiteral("kkt_uuid")).toString())
    , m_typePrint(settings.value(QStringLiteral("type_print")).toString())
{
}

// Waiting documents are let go unreported: the registry keeps a printer with running jobs until they end.
KktPrinter::~KktPrinter() = default;

IPrinterDevice::Actions KktPrinter::actions() const
{
    return {};
}

bool KktPrinter::isShared() const
{
    const Kkt::IDevice *kkt = m_kkt.data();
    return kkt && kkt->isShared();
}

Kkt::IDevice *KktPrinter::boundKkt()
{
    if (m_kkt && !m_kkt->isRetired())
        return m_kkt.data();
    Kkt::IDevice *found = m_kktFactory ? m_kktFactory->byUuid(m_kktUuid) : nullptr;
    if (found && found != m_kkt.data()) {
        connect(found, &QObject::destroyed, this, [this](QObject *gone) { kktGone(gone); });
        m_kkt = found;
    }
    return found;
}

void KktPrinter::print(QSharedPointer<AbstractPrintableDocument> doc)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, doc] { print(doc); }, Qt::QueuedConnection);
        return;
    }
    Kkt::IDevice *kkt = doc ? boundKkt() : nullptr;
    if (!kkt) {
        Q_EMIT printingFinished(doc, false);
        return;
    }
    connectKkt(kkt);
    if (m_typePrint == kImage || doc->type() == EgaisReceipt)
        printAsImage(doc);
    else if (m_typePrint == kText)
        printAsJson(doc);
    else
        Q_EMIT printingFinished(doc, false);
}

void KktPrinter::connectKkt(Kkt::IDevice *kkt)
{
    if (kkt)
        connect(kkt, &Kkt::IDevice::_taskExecuted, this, &KktPrinter::onKKTTaskExecuted, Qt::UniqueConnection);
}

void KktPrinter::printAsImage(QSharedPointer<AbstractPrintableDocument> doc)
{
    queue(doc, Kkt::PrintTask::AsImage);
}

void KktPrinter::printAsJson(QSharedPointer<AbstractPrintableDocument> doc)
{
    queue(doc, Kkt::PrintTask::AsPrimitives);
}

void KktPrinter::queue(const QSharedPointer<AbstractPrintableDocument> &doc, int mode)
{
    Kkt::IDevice *kkt = m_kkt.data();
    if (!kkt) {
        Q_EMIT printingFinished(doc, false);
        return;
    }
    QSharedPointer<Kkt::ITask> task(new Kkt::PrintTask(doc, kkt->receiptLineLengthPix(), mode));
    const quint64 serial = ++m_serial;
    m_pending.insert(task.data(), {task, doc, kkt, serial});
    // The register answers through _taskExecuted; a register dropped with the
    // task still queued answers only this future, so it ends the print too.
    QPointer<KktPrinter> self(this);
    const Kkt::ITask *key = task.data();
    kkt->addTask(task, false).then([self, key, serial](const Kkt::IDevice::PromiseAnswer &answer) {
        const bool ok = answer.errorCode == 0;
        QCoreApplication *app = QCoreApplication::instance();
        auto job = [self, key, serial, ok] {
            if (self)
                self->finish(key, serial, ok);
        };
        if (!app || QThread::currentThread() == app->thread())
            job();
        else
            QMetaObject::invokeMethod(app, job);
    });
}

void KktPrinter::onKKTTaskExecuted(QSharedPointer<Kkt::ITask> task, QJsonDocument answerValue, int errorCode,
                                   QString error)
{
    Q_UNUSED(answerValue)
    Q_UNUSED(error)
    const auto it = m_pending.constFind(task.data());
    if (it == m_pending.cend())
        return;
    finish(task.data(), it->serial, errorCode == 0);
}

void KktPrinter::finish(const Kkt::ITask *task, quint64 serial, bool ok)
{
    const auto it = m_pending.find(task);
    if (it == m_pending.end() || it->serial != serial)
        return;
    const QSharedPointer<AbstractPrintableDocument> doc = it->doc;
    m_pending.erase(it);
    Q_EMIT printingFinished(doc, ok);
}

void KktPrinter::kktGone(const QObject *kkt)
{
    QList<Pending> lost;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->kkt == kkt) {
            lost.append(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending &pending : std::as_const(lost))
        Q_EMIT printingFinished(pending.doc, false);
}

} // namespace Printing

#include "PrintService.h"

#include "IPrinterDevice.h"
#include "PrintingException.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/DBException.h"
#include "core/exceptions/TextException.h"
#include "devices/pos/SPosPrinter.h"
#include "documents/AcquiringSlipDocument.h"
#include "documents/PrintTestDocument.h"
#include "env/AppEnv.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/Repeater.h"
#include "services/device/TerminalUser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QThreadPool>

namespace Printing {

namespace {

constexpr int kLoadAttempts = 5;
constexpr int kLoadDelayMs = 10;

QString twoTexts(const AppException &e)
{
    return QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description());
}

void answer(QJSValue cb, const QJSValueList &values = {})
{
    if (cb.isCallable())
        cb.call(values);
}

// The script engine's callbacks and the service's own reactions run on the
// GUI thread; the application object outlives every chain that names it.
QObject *guiContext()
{
    return QCoreApplication::instance();
}

} // namespace

PrintService::PrintService(AppEnv *env, Kkt::AbstractService *kktService, QObject *parent)
    : IPrintService(parent)
    , m_env(env)
    , m_kktService(kktService)
    , m_factory(&env->syncModel, kktService ? kktService->getKktFactory() : nullptr, this)
    , m_settings(&env->departmentModel, kktService ? kktService->getKktFactory() : nullptr)
{
}

PrintService::~PrintService() = default;

IPrintFactory *PrintService::getPrintFactory()
{
    return &m_factory;
}

void PrintService::run()
{
    ZT_SCOPE("run");
    m_factory.setTerminalUserId(m_env->terminalConfig.value().user_id);
    // A first start learns the terminal's id after this load: the devices load again with it.
    if (!m_followsTerminal)
        m_followsTerminal = TerminalUser::follow(
            m_env, this, [this] { return m_factory.terminalUserId(); }, [this] { run(); });
    QPointer<PrintService> guard(this);
    const quint64 load = ++m_loads;
    Repeater::repeat<void, DBException>([guard]() -> QFuture<void> {
        if (!guard)
            return QtFuture::makeReadyFuture();
        return guard->m_factory.update();
    }, kLoadAttempts, kLoadDelayMs)
        .then(guiContext(),
              [guard, load] {
                  if (guard && guard->m_loads == load)
                      guard->addDemoPrinter();
              })
        .onFailed(guiContext(), [guard](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "run", __LINE__, Logger::Critical);
            if (guard)
                Q_EMIT guard->push(PushType::Error, tr("Неудалось прочесть настройки принтеров: %1").arg(e.message()),
                                   false);
        });
}

void PrintService::stop()
{
}

QJsonObject PrintService::demoPrinterSettings(const QString &address, const QList<int> &departments)
{
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? address.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port <= 0 || port > 65535)
        return {};
    QJsonArray ids;
    for (int id : departments)
        ids.append(id);
    return {
        {QStringLiteral("type"), QStringLiteral("pos")},
        {QStringLiteral("name"), tr("Демо-принтер")},
        {QStringLiteral("interface"), QStringLiteral("TCP/IP")},
        {QStringLiteral("ip_address"), address.left(colon)},
        {QStringLiteral("ip_port"), port},
        {QStringLiteral("type_print"), QStringLiteral("image")},
        {QStringLiteral("tape_width"), 80},
        {QStringLiteral("tape_width_pix"), 512},
        {QStringLiteral("chunks_delay_ms"), 25},
        {QStringLiteral("connect_timeout_ms"), 4000},
        {QStringLiteral("is_have_cashdraw"), true},
        {QStringLiteral("for_predcheck"), true},
        {QStringLiteral("for_department"), true},
        {QStringLiteral("for_x_report"), true},
        {QStringLiteral("for_acquring"), true},
        {QStringLiteral("for_egais"), true},
        {QStringLiteral("for_fake_fiscal"), true},
        {QStringLiteral("dapartment_ids"), ids},
    };
}

void PrintService::addDemoPrinter()
{
    const QString address = qEnvironmentVariable(demoPrinterVariable);
    // Added before the terminal is named, it would be every terminal's printer.
    if (address.isEmpty() || !TerminalUser::known(m_factory.terminalUserId()) || m_factory.rowCount() > 0)
        return;
    if (m_env->departmentModel.rowCount() == 0) {
        // A printer made now would tick no department and print no kitchen ticket.
        if (!m_departmentsAwaited) {
            m_departmentsAwaited = connect(&m_env->departmentModel, &QAbstractItemModel::modelReset, this, [this] {
                if (m_env->departmentModel.rowCount() == 0)
                    return;
                disconnect(m_departmentsAwaited);
                addDemoPrinter();
            });
        }
        return;
    }
    QList<int> departments;
    for (int row = 0; row < m_env->departmentModel.rowCount(); ++row) {
        const Department department = m_env->departmentModel.at(row);
        if (department.deleted_at == 0)
            departments << department.id;
    }
    const QJsonObject settings = demoPrinterSettings(address, departments);
    if (settings.isEmpty()) {
        Logger::debugInfo(QStringLiteral("demo printer address is not host:port: \"%1\"").arg(address), ZT_FILE,
                          "addDemoPrinter", __LINE__, Logger::Warning);
        return;
    }
    m_factory.upsert(settings).onFailed([](const AppException &e) -> IPrinterDevice * {
        Logger::debugInfo(twoTexts(e), ZT_FILE, "addDemoPrinter", __LINE__, Logger::Warning);
        return nullptr;
    });
}

QFuture<void> PrintService::print(QSharedPointer<AbstractPrintableDocument> doc)
{
    // No printer configured raises here, to the caller. Asked from pool threads too,
    // while the factory's thread may be ending the print: chained on a stand-in.
    return PoolWork::over(m_factory.printDocument(doc), [](QFuture<bool> printing) {
        return printing.then([](bool ok) {
            if (!ok)
                throw TextException(tr("Не удалось напечатать документ"), QString());
        });
    });
}

void PrintService::printAcquiringSlip(QString escapedText)
{
    ZT_SCOPE("printAcquiringSlip");
    // The slip document cuts its lines at backslash-n pairs: real backslashes are doubled first.
    QString text = escapedText;
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    QSharedPointer<AbstractPrintableDocument> doc(new AcquiringSlipDocument(text, m_env));
    if (!getPrintFactory()->canPrintDoc(doc))
        return;
    QPointer<PrintService> guard(this);
    doc->init()
        .then([guard, doc]() -> QFuture<void> {
            if (!guard)
                return QtFuture::makeReadyFuture();
            return guard->print(doc);
        })
        .unwrap()
        .onFailed([guard](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "printAcquiringSlip", __LINE__, Logger::Critical);
            if (guard)
                Q_EMIT guard->push(PushType::Error, tr("Не удалось произвести печать: %1").arg(e.message()), false);
        });
}

// --- Printer settings screen -------------------------------------------------------

void PrintService::add()
{
    m_settings.reset();
}

void PrintService::edit(QString uuid, QJSValue cb)
{
    const IPrinterDevice *printer = m_factory.byUuid(uuid);
    if (!printer) {
        answer(cb, {QJSValue(tr("Устройство не найдено"))});
        return;
    }
    m_settings.load(printer);
    answer(cb);
}

void PrintService::save(bool needCheck, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "save"))
        return;
    ZT_SCOPE("save");
    if (!m_settings.validate(m_factory.getList()))
        return;
    QPointer<PrintService> guard(this);
    m_factory.upsert(m_settings.toJson())
        .then(guiContext(),
              [guard, needCheck](IPrinterDevice *printer) -> QFuture<bool> {
                  if (!needCheck)
                      return QtFuture::makeReadyFuture(true);
                  if (!guard || !printer)
                      return QtFuture::makeReadyFuture(false);
                  // The test page goes to this printer alone, whatever documents it takes.
                  QSharedPointer<AbstractPrintableDocument> page(new PrintTestDocument(guard->m_env));
                  const QString uuid = printer->uuid;
                  return page->init()
                      .then(guiContext(),
                            [guard, uuid, page]() -> QFuture<bool> {
                                if (!guard)
                                    return QtFuture::makeReadyFuture(false);
                                return guard->m_factory.printDocument(uuid, page);
                            })
                      .unwrap();
              })
        .unwrap()
        .then(guiContext(),
              [guard, cb](bool ok) {
                  answer(cb);
                  if (!ok && guard)
                      Q_EMIT guard->error(tr("Ошибка"), tr("Не удалось напечатать документ"));
              })
        .onFailed(guiContext(), [cb](const AppException &e) {
            answer(cb, {QJSValue(e.message()), QJSValue(e.description())});
        });
}

void PrintService::remove(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "remove"))
        return;
    ZT_SCOPE("remove");
    m_factory.remove(uuid)
        .then(guiContext(), [cb] { answer(cb, {QJSValue(false)}); })
        .onFailed(guiContext(), [cb](const AppException &e) {
            Logger::debugInfo(twoTexts(e), ZT_FILE, "remove", __LINE__, Logger::Warning);
            answer(cb, {QJSValue(e.message()), QJSValue(e.description())});
        });
}

void PrintService::runAction(QString uuid, QString type, QJSValue cb)
{
    ZT_SCOPE("runAction");
    IPrinterDevice *printer = m_factory.byUuid(uuid);
    if (!printer) {
        answer(cb, {QJSValue(tr("Устройство не найдено"))});
        return;
    }
    if (!IPrinterDevice::actionFromString(type).testFlag(IPrinterDevice::CashDrawerAction))
        return;
    auto *pos = qobject_cast<SPosPrinter *>(printer);
    if (printer->type != QStringLiteral("pos") || !pos) {
        answer(cb, {QJSValue(true), QJSValue(tr("Действие не поддерживается"))});
        return;
    }
    // The registry keeps the printer until the pulse is done, even if it is replaced meanwhile.
    m_factory.hold(uuid);
    QPointer<PrintService> guard(this);
    PoolWork::run(QThreadPool::globalInstance(), [pos] { return pos->openCashDrawer(); })
        .then(guiContext(), [guard, pos, cb](bool opened) {
            if (guard)
                guard->m_factory.release(pos);
            if (opened)
                answer(cb, {QJSValue(false), QJSValue(tr("Денежный ящик открыт"))});
            else
                answer(cb, {QJSValue(tr("Ошибка")), QJSValue(tr("Не удалось открыть денежный ящик"))});
        });
}

} // namespace Printing

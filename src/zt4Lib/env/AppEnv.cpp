#include "AppEnv.h"

#include <QCoreApplication>
#include <QVariant>

namespace {
QString applicationVersion()
{
    return QCoreApplication::applicationVersion();
}

QString applicationVersionCode()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property("VERSION_CODE").toString() : QString();
}
} // namespace

AppEnv::AppEnv(QObject *parent)
    : QObject(parent),
      appVersion(applicationVersion()),
      appChannel(QStringLiteral("stable")),
      versionCode(applicationVersionCode()),
      currency(QStringLiteral("Р")),
      lastUpdate(0),
      isOnline(true),
      domain(QString()),
      useHttps(true),
      ignoreSslError(false),
      host(QString()),
      terminalUuid(QString()),
      useVirtualKeyboard(false),
      isFullscreen(false),
      isSupportMode(false),
      useMock(false)
{
    // Direct connections: the watchers run on the thread that set the variable.
    connect(
        &generalShift, &PrivateEnvVariable::changed, &generalShift,
        [this]() {
            const Shift shift = generalShift.value();
            Q_UNUSED(shift)
            // The order views re-query once the order store exists.
        },
        Qt::DirectConnection);
    connect(
        &commonConfig, &PrivateEnvVariable::changed, &commonConfig,
        [this]() {
            const CommonConfig config = commonConfig.value();
            if (config.currency_symbol != currency.value())
                currency.set(config.currency_symbol);
        },
        Qt::DirectConnection);
}

AppEnv::~AppEnv() = default;

void AppEnv::reset()
{
    generalShift.set(Shift());
    personalShift.set(Shift());
    order.set(Order());
    lastUpdate.set(0);
    domain.set(QString());
    isOnline.set(true);
}

#include "PrintTestDocument.h"

#include "env/AppEnv.h"
#include "services/printing/Line.h"
#include "services/printing/Text.h"

#include <QFuture>

namespace Printing {

PrintTestDocument::PrintTestDocument(const AppEnv *env)
    : AbstractPrintableDocument(Test, env)
{
}

QFuture<void> PrintTestDocument::init()
{
    const AppEnv *e = env();
    const PointConfig point = e->pointConfig.value();
    const auto left = [this](const QString &text) { append(new Text(text, Qt::AlignLeft)); };

    append(new Text(QStringLiteral("ТЕСТОВЫЙ ЧЕК"), Qt::AlignHCenter | Qt::AlignVCenter));
    append(new Line);
    left(QStringLiteral("Текущее время: %1").arg(formatDate(QVariant(QStringLiteral("now")), QStringLiteral("dd.MM.yyyy hh:mm"))));
    left(QStringLiteral("Версия: %1").arg(e->appVersion.value()));
    left(QStringLiteral("Код версии: %1").arg(e->versionCode.value()));
    left(QStringLiteral("Канал распространения: %1").arg(e->appChannel.value()));
    left(QStringLiteral("Домен: %1").arg(e->domain.value()));
    left(QStringLiteral("Точка: %1").arg(point.point_name));
    left(point.address);
    left(QStringLiteral("Часовой пояс: %1").arg(point.timezone));
    left(QStringLiteral("Терминал: %1").arg(e->terminalConfig.value().terminal_name));
    left(QStringLiteral("Валюта: %1").arg(e->currency.value()));
    append(new Line);
    return QtFuture::makeReadyFuture();
}

} // namespace Printing

#include "ServiceMenuCode.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace ServiceMenuCode {

QByteArray key(const QSettings &settings)
{
    return settings.value(keySettingsKey).toString().trimmed().toUtf8();
}

QString codeFor(const QByteArray &key, const QDate &date)
{
    if (key.isEmpty() || !date.isValid())
        return {};
    const QByteArray mac = QMessageAuthenticationCode::hash(date.toString(Qt::ISODate).toLatin1(), key,
                                                            QCryptographicHash::Sha256);
    // The truncation of one-time passwords (RFC 4226): 31 bits at an offset the last byte picks.
    const int offset = static_cast<unsigned char>(mac.back()) & 0x0f;
    const quint32 bits = (quint32(static_cast<unsigned char>(mac[offset])) & 0x7f) << 24
        | quint32(static_cast<unsigned char>(mac[offset + 1])) << 16
        | quint32(static_cast<unsigned char>(mac[offset + 2])) << 8 | quint32(static_cast<unsigned char>(mac[offset + 3]));
    return QStringLiteral("%1").arg(bits % 10000, 4, 10, QLatin1Char('0'));
}

int printFromArguments(const QStringList &arguments, const QSettings &settings)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--service-code"));
    if (at < 0)
        return -1;
    QDate date = QDate::currentDate();
    if (at + 1 < arguments.size() && !arguments.at(at + 1).startsWith(QLatin1Char('-'))) {
        date = QDate::fromString(arguments.at(at + 1), Qt::ISODate);
        if (!date.isValid()) {
            std::fprintf(stderr, "Дата не распознана: %s (нужна ГГГГ-ММ-ДД)\n", arguments.at(at + 1).toUtf8().constData());
            return 1;
        }
    }
    const QString code = codeFor(key(settings), date);
    if (code.isEmpty()) {
        std::fprintf(stderr, "Ключ сервисного меню не задан (%s в %s)\n", keySettingsKey.toUtf8().constData(),
                     settings.fileName().toUtf8().constData());
        return 1;
    }
    std::fprintf(stdout, "%s\n", code.toLatin1().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace ServiceMenuCode

#include "TerminalFingerprint.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

#include <openssl/rand.h>

namespace {
constexpr int kSecretBytes = 32;

bool wellFormed(const QByteArray &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                                                  | QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == kSecretBytes;
}
} // namespace

QString TerminalFingerprint::ofDataFolder()
{
    return ofFolder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

QString TerminalFingerprint::ofFolder(const QString &folder)
{
    // Two first requests at once make one secret.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Tightened when an older copy was left looser.
        PrivateFiles::makeFile(path);
        const QByteArray text = file.readAll().trimmed();
        if (wellFormed(text))
            return QString::fromLatin1(text);
        file.close();
    }
    QByteArray raw(kSecretBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), kSecretBytes) != 1)
        return QString();
    const QByteArray text = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    raw.fill('\0');
    // Made for the owner alone before a byte of the secret is written.
    if (!PrivateFiles::makeFolder(folder) || !PrivateFiles::makeFile(path)
        || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text + '\n') < 0 || !file.flush()) {
        ZT_LOG(QStringLiteral("The terminal's fingerprint could not be kept in %1").arg(path), "TerminalFingerprint",
               Logger::Warning);
        return QString();
    }
    return QString::fromLatin1(text);
}

bool TerminalFingerprint::writeEnrollment(const QString &path, const QString &terminalUuid)
{
    const QString fingerprint = ofDataFolder();
    if (fingerprint.isEmpty() || terminalUuid.isEmpty() || terminalUuid.contains(QLatin1Char(' ')))
        return false;
    QFile file(path);
    return PrivateFiles::makeFile(path) && file.open(QIODevice::WriteOnly | QIODevice::Append)
        && file.write((fingerprint + QLatin1Char(' ') + terminalUuid + QLatin1Char('\n')).toUtf8()) > 0 && file.flush();
}

#include "TerminalFingerprint.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <QDateTime>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <openssl/rand.h>

namespace {
constexpr int kSecretBytes = 32;

QMutex &keptAsideMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList &keptAsideFiles()
{
    static QStringList files;
    return files;
}

// The damaged file moved to a name of its own beside it, never over an earlier one.
QString keepAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 100; ++n) {
        const QString aside = path + QStringLiteral(".damaged-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        // link(2) fails on an existing name: nothing is written over.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
            QFile::remove(path);
            return aside;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

// The secret in a new file (0600), synced, then renamed over the old name: a crash leaves the old
// file or the new one whole, never a half-written secret.
bool writeWhole(const QString &folder, const QString &path, const QByteArray &bytes)
{
    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!PrivateFiles::makeFolder(folder) || !PrivateFiles::makeFile(fresh))
        return false;
    QFile file(fresh);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
                && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    written = written && std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
    if (!written) {
        QFile::remove(fresh);
        return false;
    }
    // The rename itself lasts once the folder is synced.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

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
        file.close();
        if (wellFormed(text))
            return QString::fromLatin1(text);
        // The back office knows the device by this secret alone: a damaged one is kept for the
        // owner to look at, never written over, and the device is registered anew.
        const QString aside = keepAside(path);
        if (aside.isEmpty()) {
            ZT_LOG(QStringLiteral("The terminal's fingerprint in %1 is damaged and could not be kept aside").arg(path),
                   "TerminalFingerprint", Logger::Critical);
            return QString();
        }
        ZT_LOG(QStringLiteral("The terminal's fingerprint in %1 is damaged; kept aside as %2, a new one is made")
                   .arg(path, aside),
               "TerminalFingerprint", Logger::Critical);
        QMutexLocker told(&keptAsideMutex());
        keptAsideFiles() << aside;
    }
    QByteArray raw(kSecretBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), kSecretBytes) != 1)
        return QString();
    const QByteArray text = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    raw.fill('\0');
    if (!writeWhole(folder, path, text + '\n')) {
        ZT_LOG(QStringLiteral("The terminal's fingerprint could not be kept in %1").arg(path), "TerminalFingerprint",
               Logger::Warning);
        return QString();
    }
    return QString::fromLatin1(text);
}

QStringList TerminalFingerprint::takeKeptAside()
{
    QMutexLocker lock(&keptAsideMutex());
    return std::exchange(keptAsideFiles(), QStringList());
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

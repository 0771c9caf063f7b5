#include "OrderNumberMark.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace OrderNumberMark {

namespace {

QMutex &markMutex()
{
    static QMutex mutex;
    return mutex;
}

// "<shift uuid> <number>", or an empty shift.
std::pair<QString, int> readMark()
{
    QFile mark(file());
    if (!mark.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> parts = mark.readAll().trimmed().split(' ');
    if (parts.size() != 2)
        return {};
    bool ok = false;
    const int number = parts.at(1).toInt(&ok);
    return ok ? std::pair{QString::fromUtf8(parts.at(0)), number} : std::pair<QString, int>{};
}

} // namespace

QString file()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/order-number.mark");
}

int floorOf(const QString &shiftUuid)
{
    QMutexLocker lock(&markMutex());
    const auto [shift, number] = readMark();
    return !shiftUuid.isEmpty() && shift == shiftUuid ? number : 0;
}

void gave(const QString &shiftUuid, int number)
{
    if (shiftUuid.isEmpty() || shiftUuid.contains(u' ') || number <= 0)
        return;
    QMutexLocker lock(&markMutex());
    const auto [shift, kept] = readMark();
    if (shift == shiftUuid && kept >= number)
        return;
    const QString path = file();
    QSaveFile mark(path);
    if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath()) || !mark.open(QIODevice::WriteOnly)
        || mark.write(shiftUuid.toUtf8() + ' ' + QByteArray::number(number) + '\n') <= 0 || !mark.commit()) {
        ZT_LOG(QStringLiteral("the order number mark is not kept in %1").arg(path), "gave", Logger::Warning);
    }
}

} // namespace OrderNumberMark

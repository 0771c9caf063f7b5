#include "LabelTipFactory.h"

#include "core/Money.h"
#include "env/configs/BuiltInSettings.h"
#include "services/printing/Image.h"
#include "services/printing/Text.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace Printing {

namespace {

const QString kNetmonet = QStringLiteral("netmonet");
const QString kPlavno = QStringLiteral("plavno");
const QString kYandex = QStringLiteral("yandex");
const QString kSber = QStringLiteral("sber");

constexpr int kQrSize = 240;
// On zxing-cpp 1.4 the levels 0 to 2 give L, the lowest.
constexpr int kQrLevelL = 1;

QString pathOf(const QString &type)
{
    if (type == kNetmonet || type == kPlavno || type == kSber)
        return QStringLiteral("/tip");
    if (type == kYandex)
        return QStringLiteral("/guest/payment");
    return QString();
}

QString printedName(const QString &type)
{
    if (type == kNetmonet)
        return QStringLiteral("НЕТМОНЕТ");
    if (type == kPlavno)
        return QStringLiteral("PLAVNO");
    if (type == kYandex)
        return QStringLiteral("YANDEX.EDA");
    if (type == kSber)
        return QStringLiteral("СБЕРЧАЕВЫЕ");
    return QString();
}

QString queryItem(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

Text *centred(const QString &text, bool emphasised = false)
{
    return new Text(text, Qt::AlignCenter, emphasised, emphasised);
}

} // namespace

LabelTipFactory::LabelTipFactory(const TipsConfig &config, const QString &tipCode, int amount, const QString &tableName)
    : m_config(config)
    , m_tipCode(tipCode)
    , m_amount(amount)
    , m_tableName(tableName)
{
}

QString LabelTipFactory::hostKey(const QString &type)
{
    return QStringLiteral("tips/%1/host").arg(type);
}

QString LabelTipFactory::siteKey(const QString &type)
{
    return QStringLiteral("tips/%1/site").arg(type);
}

QString LabelTipFactory::topLabel() const
{
    return QStringLiteral("Чтобы оставить чаевые или отзыв\nнаведите камеру на QR-код");
}

QString LabelTipFactory::tipSystem() const
{
    return printedName(m_config.type);
}

QString LabelTipFactory::bottomLabel() const
{
    if (!isPrintBottom())
        return QString();
    return QStringLiteral("или зайдите на сайт %1\nи введите код сотрудника:")
        .arg(BuiltInSettings::value(siteKey(m_config.type), QString()));
}

QString LabelTipFactory::tipCode() const
{
    return m_tipCode.isEmpty() ? m_config.general_code : m_tipCode;
}

bool LabelTipFactory::isPrintBottom() const
{
    const QString &type = m_config.type;
    return type == kNetmonet || type == kYandex || type == kSber;
}

QString LabelTipFactory::buildUrl() const
{
    const QString &type = m_config.type;
    const QString path = pathOf(type);
    if (path.isEmpty())
        return QStringLiteral("unknown tip system");

    const QString base = QStringLiteral("https://%1%2/%3")
                             .arg(BuiltInSettings::value(hostKey(type), QString()), path, tipCode());
    if (type == kSber)
        return base;

    QStringList items;
    if (type == kNetmonet)
        items << queryItem(QStringLiteral("o"), QStringLiteral("3"));
    const QString amount = Money::toString(m_amount);
    const bool withAmount = m_amount != 0;
    const bool withTable = !m_tableName.isEmpty();
    if (type == kNetmonet) {
        if (withAmount)
            items << queryItem(QStringLiteral("s"), amount);
        if (withTable)
            items << queryItem(QStringLiteral("Tn"), m_tableName);
    } else if (type == kPlavno) {
        if (withAmount)
            items << queryItem(QStringLiteral("orderSum"), amount);
        if (withTable)
            items << queryItem(QStringLiteral("Tn"), m_tableName);
    } else {
        if (withAmount)
            items << queryItem(QStringLiteral("sum"), amount);
        if (withTable)
            items << queryItem(QStringLiteral("table_name"), m_tableName);
    }
    return base + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

QByteArray LabelTipFactory::qrCode() const
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setMargin(0)
                                        .setEccLevel(kQrLevelL)
                                        .encode(buildUrl().toStdString(), kQrSize, kQrSize);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y))
                image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QByteArrayLiteral("data:image/png;base64,") + png.toBase64();
}

QList<Primitive *> LabelTipFactory::build() const
{
    const QString blank = QStringLiteral("\n");
    QList<Primitive *> block{
        centred(blank),
        centred(topLabel()),
        centred(blank),
        new Image(qrCode(), 300, 300, Qt::AlignCenter),
        centred(blank),
        centred(tipSystem(), true),
    };
    if (isPrintBottom())
        block << centred(bottomLabel()) << centred(tipCode());
    return block;
}

} // namespace Printing

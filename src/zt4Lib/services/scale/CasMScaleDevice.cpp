#include "services/scale/CasMScaleDevice.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

const QString ACTIVE = QStringLiteral("active");
const QString PASSIVE = QStringLiteral("passive");
const char REQUEST = '\x05';
const char ACKNOWLEDGE = '\x06';
const char GO_AHEAD = '\x11';

} // namespace

bool CasMWeightResponce::isValid() const
{
    return m_frame.size() == size && m_frame.startsWith(beginBytes);
}

bool CasMWeightResponce::isStableWeight() const
{
    return m_frame.size() > 2 && m_frame.at(2) == 'S';
}

bool CasMWeightResponce::isZeroWeight() const
{
    return weightKg() == 0.0;
}

double CasMWeightResponce::weightKg() const
{
    const QString text = QString::fromUtf8(m_frame.mid(4, 6)).trimmed();
    bool ok = false;
    const double kg = QLocale::c().toDouble(text, &ok);
    return ok ? kg : 0.0;
}

CasMScaleDevice::CasMScaleDevice(const QJsonObject &settings)
    : SerialScaleDevice(settings), m_mode(settings.value(QLatin1String("mode")).toString())
{
}

CasMScaleDevice::~CasMScaleDevice() = default;

QFuture<WeightAnswer> CasMScaleDevice::weight() const
{
    if (m_mode != ACTIVE && m_mode != PASSIVE)
        return WeightRequests::failed(QCoreApplication::translate("QObject", "Неизвестный режим измерения"));
    openPort();
    if (m_mode == ACTIVE) {
        auto answer = std::make_shared<CasMWeightResponce>(m_lastFrame);
        if (!isReading(*answer))
            return WeightRequests::failed(noReadingText());
        return QtFuture::makeReadyFuture<WeightAnswer>(answer);
    }
    // Another request restarts the exchange: what was gathered of a frame is dropped.
    m_awaitingAcknowledge = true;
    QFuture<WeightAnswer> answer = m_requests.add();
    send(QByteArray(1, REQUEST));
    return answer;
}

void CasMScaleDevice::readyRead(const QByteArray &chunk)
{
    if (m_mode == ACTIVE) {
        m_ring.append(chunk);
        // The newest frame that has fully arrived; an older one would lag
        // the scale by a frame.
        for (int pos = m_ring.size() - CasMWeightResponce::size; pos >= 0; --pos) {
            if (m_ring.mid(pos, 2) != CasMWeightResponce::beginBytes)
                continue;
            m_lastFrame = m_ring.mid(pos, CasMWeightResponce::size);
            return;
        }
        return;
    }
    if (m_mode != PASSIVE)
        return;
    if (m_awaitingAcknowledge) {
        if (!chunk.isEmpty() && chunk.at(0) == ACKNOWLEDGE) {
            send(QByteArray(1, GO_AHEAD));
            m_frameBuffer.clear();
            m_awaitingAcknowledge = false;
        }
        return;
    }
    m_frameBuffer.append(chunk);
    // A frame begins 01 02: acknowledges of repeated requests that trail the
    // go-ahead are not part of it.
    while (m_frameBuffer.startsWith(ACKNOWLEDGE))
        m_frameBuffer.remove(0, 1);
    if (m_frameBuffer.size() < CasMWeightResponce::size)
        return;
    if (m_frameBuffer.size() == CasMWeightResponce::size) {
        const QByteArray frame = m_frameBuffer;
        if (isReading(CasMWeightResponce(frame)))
            m_requests.answerAll([&frame] { return std::make_shared<CasMWeightResponce>(frame); });
        else
            m_requests.failAll(noReadingText());
    }
    m_frameBuffer.clear();
}

void CasMScaleDevice::resetFrame()
{
    m_frameBuffer.clear();
    if (m_requests.isEmpty())
        m_awaitingAcknowledge = false;
}

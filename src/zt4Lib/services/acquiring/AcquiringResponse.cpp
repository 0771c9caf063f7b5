#include "AcquiringResponse.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

QString text(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

AcquiringResponse::AcquiringResponse(const QJsonObject &json)
    : m_message(text(json, "message"))
    , m_operation(text(json, "operation"))
    , m_transactionId(text(json, "transactionId"))
    , m_transactionSum(json.value(QLatin1String("transactionSum")).toDouble(0))
    , m_hasTransactionSum(json.value(QLatin1String("transactionSum")).isDouble())
    , m_result(json.value(QLatin1String("result")).toBool(false))
    , m_printLines(text(json, "print_lines"))
    , m_errorCode(json.value(QLatin1String("errorCode")).toInt(0))
    , m_errorString(text(json, "errorString"))
    , m_operationUuid(text(json, "operationUuid"))
    , m_terminalId(text(json, "terminal_id"))
    , m_status(json.value(QLatin1String("status")).isDouble() && json.value(QLatin1String("status")).toInteger() != 0)
{
}

qint64 AcquiringResponse::transactionKopecks() const
{
    const double kopecks = m_transactionSum * 100.0;
    // No amount a terminal may approve is this large: it matches nothing asked.
    if (!std::isfinite(kopecks) || std::fabs(kopecks) >= 9.0e15)
        return std::numeric_limits<qint64>::min();
    return std::llround(kopecks);
}

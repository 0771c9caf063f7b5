#include "IPrinterDevice.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Printing {

namespace {

const QStringList kColumns{
    QStringLiteral("uuid"),
    QStringLiteral("terminal_user_id"),
    QStringLiteral("type"),
    QStringLiteral("name"),
    QStringLiteral("data"),
    QStringLiteral("created_at"),
    QStringLiteral("updated_at"),
    QStringLiteral("deleted_at"),
};

QString indented(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QJsonObject objectFromText(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

bool flag(const QJsonObject &settings, const char *key)
{
    return settings.value(QLatin1String(key)).toBool(false);
}

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

IPrinterDevice::IPrinterDevice(const QJsonObject &settings, QObject *parent)
    : QObject(parent)
    , type(settings.value(QStringLiteral("type")).toString())
    , name(settings.value(QStringLiteral("name")).toString())
    , data(settings)
    , m_docTypes(QFlags<DocType>::fromInt(1))
{
    if (flag(settings, "for_predcheck"))
        m_docTypes |= PredCheck;
    if (flag(settings, "for_department")) {
        m_docTypes |= ManufactoryCheck;
        const QJsonArray ids = settings.value(QStringLiteral("dapartment_ids")).toArray();
        for (const QJsonValue &id : ids)
            m_departments.insert(id.toInt(0));
    }
    if (flag(settings, "for_x_report"))
        m_docTypes |= XReport;
    if (flag(settings, "for_acquring"))
        m_docTypes |= AcquiringSlip;
    if (flag(settings, "for_fake_fiscal"))
        m_docTypes |= FakeFiscal;
    if (flag(settings, "for_egais"))
        m_docTypes |= EgaisReceipt;
}

IPrinterDevice::IPrinterDevice(QObject *parent)
    : QObject(parent)
    , m_docTypes(QFlags<DocType>::fromInt(1))
{
}

IPrinterDevice::~IPrinterDevice() = default;

// --- Record ---------------------------------------------------------------

QStringList IPrinterDevice::columns() const
{
    return kColumns;
}

QVariantList IPrinterDevice::toRow() const
{
    return {
        QVariant(uuid.isNull() ? QStringLiteral("") : uuid),
        rowValue(terminal_user_id),
        QVariant(type.isNull() ? QStringLiteral("") : type),
        QVariant(name.isNull() ? QStringLiteral("") : name),
        indented(data),
        QVariant(created_at),
        QVariant(updated_at),
        rowValue(deleted_at),
    };
}

QJsonObject IPrinterDevice::toJson() const
{
    return {
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("terminal_user_id"), jsonValue(terminal_user_id)},
        {QStringLiteral("type"), type},
        {QStringLiteral("name"), name},
        {QStringLiteral("data"), indented(data)},
        {QStringLiteral("created_at"), jsonValue(created_at)},
        {QStringLiteral("updated_at"), jsonValue(updated_at)},
        {QStringLiteral("deleted_at"), jsonValue(deleted_at)},
    };
}

void IPrinterDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IPrinterDevice::fromRecord(const QSqlRecord &record)
{
    readRow([&record](const QString &column) { return record.value(column); });
    data = objectFromText(textOf(record.value(QStringLiteral("data"))));
}

void IPrinterDevice::fromJson(const QJsonObject &json)
{
    readRow([&json](const QString &key) { return json.value(key).toVariant(); });
    data = json.value(QStringLiteral("data")).toObject();
}

void IPrinterDevice::readRow(const std::function<QVariant(const QString &)> &value)
{
    uuid = textOf(value(QStringLiteral("uuid")));
    terminal_user_id = value(QStringLiteral("terminal_user_id")).toInt();
    type = textOf(value(QStringLiteral("type")));
    name = textOf(value(QStringLiteral("name")));
    created_at = value(QStringLiteral("created_at")).toLongLong();
    updated_at = value(QStringLiteral("updated_at")).toLongLong();
    deleted_at = value(QStringLiteral("deleted_at")).toLongLong();
}

// --- Routing --------------------------------------------------------------

IPrinterDevice::Actions IPrinterDevice::actionFromString(const QString &action)
{
    return action == QLatin1String("cashdrawer") ? Actions(CashDrawerAction) : Actions(NoAction);
}

QJsonObject IPrinterDevice::jsonActions() const
{
    return {{QStringLiteral("cashdrawer"), actions().testFlag(CashDrawerAction)}};
}

bool IPrinterDevice::canHandleDocument(const QSharedPointer<AbstractPrintableDocument> &doc) const
{
    if (!doc || !docTypeBitCheck(doc->type()))
        return false;
    if (doc->type() != ManufactoryCheck)
        return true;
    return m_departments.contains(doc->departmentId());
}

bool IPrinterDevice::docTypeBitCheck(DocType docType) const
{
    const quint32 bits = static_cast<quint32>(docType);
    return (static_cast<quint32>(m_docTypes.toInt()) & bits) == bits;
}

void IPrinterDevice::setDocType(const DocType &docType)
{
    m_docTypes = QFlags<DocType>(docType);
}

void IPrinterDevice::addDocType(const QFlags<DocType> &types)
{
    m_docTypes |= types;
}

} // namespace Printing

#pragma once

#include "AbstractPrintableDocument.h"
#include "records/SyncEntity.h"

#include <QFlags>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <atomic>

class QSqlRecord;

Q_DECLARE_METATYPE(QSharedPointer<Printing::AbstractPrintableDocument>)

namespace Printing {

// The base of every printer: its row in `printer`, the settings object kept
// as `data`, and the document types and departments it takes, fixed when the
// object is built. A change of settings makes a new object. Printers report
// only through printingFinished, once per print call.
class IPrinterDevice : public QObject, public SyncEntity
{
    Q_OBJECT
public:
    enum Action : quint32 {
        NoAction = 0,
        CashDrawerAction = 1,
    };
    Q_DECLARE_FLAGS(Actions, Action)

    static inline const QString staticTableName = QStringLiteral("printer");

    IPrinterDevice(const QJsonObject &settings, QObject *parent = nullptr);
    explicit IPrinterDevice(QObject *parent = nullptr);
    ~IPrinterDevice() override;

    // --- Record ------------------------------------------------------------
    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    // The same from a row already read, which may cross threads.
    void fromRecord(const QSqlRecord &record);
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    // `data` travels as text there, so settings read from it come out empty.
    void fromJson(const QJsonObject &json) override;

    // --- Device ------------------------------------------------------------
    virtual Actions actions() const = 0;
    // Shared printers belong to no single terminal user.
    virtual bool isShared() const { return false; }
    // Rows of `key`, `value` and optional `colorText` for the settings list.
    virtual QJsonArray info() const { return {}; }
    // Reports the end through printingFinished, before returning or later,
    // possibly from another thread.
    virtual void print(QSharedPointer<Printing::AbstractPrintableDocument> doc) = 0;
    virtual qint32 getStatus() const { return m_status.load(); }

    // The cash drawer for exactly "cashdrawer", no action for any other text.
    static Actions actionFromString(const QString &action);
    QJsonObject jsonActions() const;

    // Safe from any thread while the object lives: reads only what the
    // constructor fixed.
    bool canHandleDocument(const QSharedPointer<Printing::AbstractPrintableDocument> &doc) const;
    bool docTypeBitCheck(DocType type) const;
    QSet<qint32> departments() const { return m_departments; }

    void setDocType(const DocType &type);
    void addDocType(const QFlags<DocType> &types);

    qint32 terminal_user_id = 0;
    QString type;
    QString name;
    QJsonObject data;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;

Q_SIGNALS:
    void changed(bool needSave);
    void error(QString errorMessage);
    void printingFinished(QSharedPointer<Printing::AbstractPrintableDocument> doc, bool ok);

protected:
    // The status word: the network and system printers use 1 idle, 2 printing.
    void setStatus(qint32 status) { m_status.store(status); }

private:
    void readRow(const std::function<QVariant(const QString &)> &value);

    QFlags<DocType> m_docTypes;
    QSet<qint32> m_departments;
    std::atomic<qint32> m_status{0};
};

} // namespace Printing

Q_DECLARE_OPERATORS_FOR_FLAGS(Printing::IPrinterDevice::Actions)

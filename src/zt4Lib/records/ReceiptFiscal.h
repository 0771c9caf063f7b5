#pragma once

#include "SyncEntity.h"

// What the fiscal register answered when it registered a sale or a return
// receipt. Written once, when the receipt is fiscalised.
class ReceiptFiscal : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("receipt_fiscal");

    // Fiscal document types, as the registers name them.
    static inline const QString TYPE_SELL = QStringLiteral("sell");
    static inline const QString TYPE_BUY = QStringLiteral("buy");
    static inline const QString TYPE_SELL_RETURN = QStringLiteral("sellReturn");
    static inline const QString TYPE_BUY_RETURN = QStringLiteral("buyReturn");
    static inline const QString TYPE_SELL_CORRECTION = QStringLiteral("sellCorrection");
    static inline const QString TYPE_BUY_CORRECTION = QStringLiteral("buyCorrection");
    static inline const QString TYPE_SELL_RETURN_CORRECTION = QStringLiteral("sellReturnCorrection");
    static inline const QString TYPE_BUY_RETURN_CORRECTION = QStringLiteral("buyReturnCorrection");

    ReceiptFiscal() = default;
    ReceiptFiscal(const ReceiptFiscal &) = default;
    ReceiptFiscal &operator=(const ReceiptFiscal &) = default;
    ~ReceiptFiscal() override = default;

    QString tableName() const override;
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    int id = 0;
    QString receipt_uuid;
    // A new record is a sale; a read record takes what it reads.
    QString type = TYPE_SELL;
    int kkt_doc_number = 0;
    QString kkt_doc_sign;
    int kkt_receipt_number = 0;
    // Kopecks; a large receipt does not fit 32 bits.
    qint64 kkt_total = 0;
    int kkt_shift_number = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    // The terminal whose register made the document.
    QString terminal_uuid;
};

Q_DECLARE_METATYPE(ReceiptFiscal)

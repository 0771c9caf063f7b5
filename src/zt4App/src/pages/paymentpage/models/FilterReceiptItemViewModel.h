#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The lines of the current order narrowed to one receipt or one order, for the
// order details of the payment page. Reads the receipt and order uuid of each
// source line by role number (260 and 306 of the receipt item list).
class FilterReceiptItemViewModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the payment page")
    // The receipt whose lines pass, empty for the whole order: the receipt the page pays.
    Q_PROPERTY(QString receiptUuid READ receiptUuid NOTIFY receiptUuidChanged FINAL)
public:
    static constexpr int kReceiptUuidRole = Qt::UserRole + 4;
    static constexpr int kOrderUuidRole = Qt::UserRole + 50;

    explicit FilterReceiptItemViewModel(QObject *parent = nullptr);
    ~FilterReceiptItemViewModel() override;

    QString orderUuid() const { return m_orderUuid; }
    QString receiptUuid() const { return m_receiptUuid; }

Q_SIGNALS:
    void receiptUuidChanged();

public Q_SLOTS:
    void filterByReceiptUuid(QString uuid);
    void filterByOrderUuid(QString uuid);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_orderUuid;
    QString m_receiptUuid;
};

#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ShiftModel;
class LegalEntityModel;

// The cash counted in each legal entity's register, plus the non-fiscal
// money, as the shift dialog edits it before a shift opens or closes. Built
// on the GUI thread from the legal entities the environment holds; the shift
// actions hand toJson() to the shift flows as cash_balance_json.
class CashBalanceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the shift page")
public:
    struct CashBalance
    {
        int legalEntityId = 0;
        QString legalEntityName;
        QString textFieldType;
        int amount = 0;
    };

    enum Roles {
        LegalEntityIdRole = Qt::UserRole + 1,
        LegalEntityNameRole,
        TextFieldTypeRole,
        AmountRole,
    };

    static inline const QString kFiscal = QStringLiteral("fiscal");
    static inline const QString kNotFiscal = QStringLiteral("notfiscal");

    CashBalanceModel(ShiftModel *shiftModel, LegalEntityModel *legalEntityModel, QObject *parent = nullptr);
    ~CashBalanceModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Only the amount is editable; it is stored as whole kopecks.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

public Q_SLOTS:
    // One row per live legal entity, then the non-fiscal row; all amounts 0.
    void update();
    // False when some amount is below zero.
    bool validate();
    QJsonArray toJson();

private:
    ShiftModel *m_shiftModel = nullptr;
    LegalEntityModel *m_legalEntityModel = nullptr;
    QList<CashBalance> m_rows;
};

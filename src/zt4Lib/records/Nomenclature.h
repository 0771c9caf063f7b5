#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// The stock item behind menu items, with the kind of goods that decides its
// sale rules (kegs, EGAIS, marking).
class Nomenclature : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("nomenclature");

    static inline const QString SALE_SPECIFICATION_SIMPLE = QStringLiteral("simple");
    static inline const QString SALE_SPECIFICATION_LIGHT_ALCOHOL = QStringLiteral("light_alcohol");
    static inline const QString SALE_SPECIFICATION_STRONG_ALCOHOL = QStringLiteral("strong_alcohol");
    static inline const QString SALE_SPECIFICATION_CIGARETTE = QStringLiteral("cigarette");
    static inline const QString SALE_SPECIFICATION_KEG_ALCOHOL = QStringLiteral("keg_alcohol");
    static inline const QString SALE_SPECIFICATION_KEG_NON_ALCOHOL = QStringLiteral("keg_non_alcohol");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    // Plain goods: "simple", or no specification at all (empty or NULL); every
    // other word names special goods. The one rule for folding like lines.
    static bool isSimpleSaleSpecification(const QString &saleSpecification);
    // The same rule over an SQL column or expression.
    static QString simpleSaleSpecificationSql(const QString &column);
    bool isSimple() const { return isSimpleSaleSpecification(sale_specification); }

    // Exact, case-sensitive comparisons of sale_specification.
    bool isAlcohol() const;
    bool isKeg() const;
    bool isStrongAlcohol() const;
    bool isLightAlcohol() const;

    int id = 0;
    QString uuid;
    int category_id = 0;
    QString type;
    QString name;
    QString sale_specification;
    int default_quantity_gross = 0;
    int default_quantity_net = 0;
    int default_quantity = 0;
    int default_quantity_writeoff = 0;
    int default_cold_percent = 0;
    int default_hot_percent = 0;
    QString description;
    QString compound;
    QString allergens;
    double carbohydrate = 0.0;
    double fat = 0.0;
    double protein = 0.0;
    double kilocalories = 0.0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
    QString image;
    QString measurement;
    QString measurement_code;
};

Q_DECLARE_METATYPE(Nomenclature)

#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>

// One dish of the integrator's marking list, as the table
// `docs_in_box_marking` keeps it: the integrator's dish id (a nomenclature's
// or recipe's uuid), its name and its GTIN.
struct DxbxMarking
{
    QString id;
    QString name;
    QString gtin;

    // The values in column order: id, name, gtin; an empty text is stored as
    // one, never as NULL, so every dish without an id shares one row.
    QVariantList toRow() const { return {text(id), text(name), text(gtin)}; }

    bool operator==(const DxbxMarking &other) const = default;

private:
    static QString text(const QString &value) { return value.isNull() ? QString(QLatin1String("")) : value; }
};

Q_DECLARE_METATYPE(DxbxMarking)

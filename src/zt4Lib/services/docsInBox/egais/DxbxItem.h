#pragma once

#include <QMetaType>
#include <QString>

// The integrator's body of one reported product (a nomenclature, or a recipe,
// within one receipt): its uuid and back-office id, the summed price of the
// receipt's live items of it in roubles, and how many items those are.
struct DxbxItem
{
    QString nomenclatureId;
    int nomenclatureCode = 0;
    double price = 0.0;
    int quantity = 0;

    bool operator==(const DxbxItem &other) const = default;
};

Q_DECLARE_METATYPE(DxbxItem)

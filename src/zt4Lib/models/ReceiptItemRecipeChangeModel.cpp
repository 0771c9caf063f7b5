#include "ReceiptItemRecipeChangeModel.h"

ReceiptItemRecipeChangeModel::ReceiptItemRecipeChangeModel(QObject *parent)
    : QObject(parent)
{
}

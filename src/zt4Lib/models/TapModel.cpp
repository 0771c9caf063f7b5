#include "TapModel.h"

TapModel::TapModel(QObject *parent)
    : QObject(parent)
{
}

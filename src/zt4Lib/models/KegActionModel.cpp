#include "KegActionModel.h"

KegActionModel::KegActionModel(QObject *parent)
    : QObject(parent)
{
}

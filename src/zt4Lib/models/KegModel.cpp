#include "KegModel.h"

KegModel::KegModel(QObject *parent)
    : QObject(parent)
{
}

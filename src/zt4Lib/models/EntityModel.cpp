#include "EntityModel.h"

EntityModel::EntityModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

EntityModel::~EntityModel() = default;

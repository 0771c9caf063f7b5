#include "DocsInBoxModel.h"

DocsInBoxModel::DocsInBoxModel(QObject *parent)
    : QObject(parent)
{
}

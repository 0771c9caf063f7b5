#include "DocsInBoxLogic.h"

#include <utility>

DocsInBoxLogic::DocsInBoxLogic(QString receiptUuid)
    : m_receiptUuid(std::move(receiptUuid))
{
}

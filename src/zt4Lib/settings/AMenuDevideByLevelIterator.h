#pragma once

#include "settings/AMenu.h"

#include <QList>

class AMenuItem;

// Level-by-level walk: the root items, then every item of their sub-menus, then the
// level below, and so on. It walks its own copies, so the answers stay valid while
// the iterator lives and writes through them leave the tree alone.
class AMenuDevideByLevelIterator
{
public:
    explicit AMenuDevideByLevelIterator(const AMenu &menu);

    bool hasNext() const;
    AMenuItem *next();

private:
    QList<AMenu> m_levels;
    qsizetype m_current = 0;
    qsizetype m_next = 0;
    AMenu m_gathering;
};

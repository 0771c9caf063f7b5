#include "AMenuDevideByLevelIterator.h"

AMenuDevideByLevelIterator::AMenuDevideByLevelIterator(const AMenu &menu)
{
    m_levels.append(menu);
}

bool AMenuDevideByLevelIterator::hasNext() const
{
    return m_next < m_levels.at(m_current).m_items.size() || !m_gathering.m_items.isEmpty();
}

AMenuItem *AMenuDevideByLevelIterator::next()
{
    if (m_next >= m_levels.at(m_current).m_items.size()) {
        m_levels.append(std::move(m_gathering));
        m_gathering = AMenu();
        ++m_current;
        m_next = 0;
    }
    // Writable access gives the level its own copy, apart from the tree it came from.
    AMenuItem *item = &m_levels[m_current].m_items[m_next++];
    const QList<const AMenu *> menus = item->nonEmptySubMenus();
    for (const AMenu *menu : menus)
        m_gathering.m_items.append(menu->m_items);
    return item;
}

#include "AMenuIterator.h"

AMenuIterator::AMenuIterator(const AMenu *menu)
{
    Frame root;
    root.ranges.append(Range{menu->m_items.constData(), menu->m_items.size(), 0});
    m_stack.append(root);
}

AMenuIterator::Frame AMenuIterator::frameOf(const AMenuItem &item)
{
    Frame frame;
    const QList<const AMenu *> menus = item.nonEmptySubMenus();
    for (const AMenu *menu : menus)
        frame.ranges.append(Range{menu->m_items.constData(), menu->m_items.size(), 0});
    return frame;
}

bool AMenuIterator::hasNext() const
{
    if (m_stack.size() > 1)
        return true;
    const Frame &root = m_stack.first();
    return root.current < root.ranges.size() && root.ranges.at(root.current).pos < root.ranges.at(root.current).count;
}

AMenuItem *AMenuIterator::next()
{
    Frame &top = m_stack.last();
    Range &range = top.ranges[top.current];
    const AMenuItem *item = range.items + range.pos++;
    if (range.pos >= range.count) {
        ++top.current;
        if (top.current >= top.ranges.size() && m_stack.size() > 1)
            m_stack.removeLast();
    }
    Frame child = frameOf(*item);
    if (!child.ranges.isEmpty())
        m_stack.append(std::move(child));
    // The walk reads; whether the caller may write is decided by the tree it was given.
    return const_cast<AMenuItem *>(item);
}

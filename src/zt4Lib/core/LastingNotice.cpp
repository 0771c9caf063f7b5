#include "LastingNotice.h"

#include <QPointer>

void LastingNotice::reload()
{
    if (m_reloading) {
        m_again = true;
        return;
    }
    m_reloading = true;
    QPointer<LastingNotice> guard(this);
    look().then(this, [guard] {
        if (!guard)
            return;
        guard->m_reloading = false;
        if (guard->m_again) {
            guard->m_again = false;
            guard->reload();
        }
    });
}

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
    // A look ends on the GUI thread, so its follower needs no context: one would assert when a
    // look cut short by the application's end finishes after the context went.
    look().then([guard] {
        if (!guard)
            return;
        guard->m_reloading = false;
        if (guard->m_again) {
            guard->m_again = false;
            guard->reload();
        }
    });
}

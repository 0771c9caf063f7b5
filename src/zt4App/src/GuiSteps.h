#pragma once

#include "core/Futures.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <type_traits>

// Steps of a page's or an action's chain that must run on the GUI thread. Their
// continuations name the application, which outlives every chain: the owner may
// go (the window closes, the core ends) while a read it started still runs, and a
// continuation whose context is gone trips Qt's assertion.
namespace GuiSteps {

inline QObject *guiContext()
{
    return QCoreApplication::instance();
}

// Runs step(owner) on the GUI thread once before has ended; step answers a
// VoidFuture or nothing. An owner gone by then starts nothing and the answer is
// cancelled; a failure or a cancellation of before passes on unchanged.
template <typename Owner, typename Step>
VoidFuture afterOnGuiThread(const QPointer<Owner> &owner, VoidFuture before, Step step)
{
    return before
        .then(guiContext(),
              [owner, step]() -> VoidFuture {
                  if (!owner) {
                      QPromise<void> dropped;
                      dropped.start();
                      dropped.future().cancel();
                      dropped.finish();
                      return dropped.future();
                  }
                  if constexpr (std::is_void_v<std::invoke_result_t<Step, Owner *>>) {
                      step(owner.data());
                      return QtFuture::makeReadyFuture();
                  } else {
                      return step(owner.data());
                  }
              })
        .unwrap();
}

} // namespace GuiSteps

#include "UserMessage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMutex>

#include <cstdio>

namespace {
QMutex presenterMutex;
UserMessage::Presenter &presenter()
{
    static UserMessage::Presenter p;
    return p;
}

const char *kindName(UserMessage::Kind kind)
{
    switch (kind) {
    case UserMessage::Critical: return "critical";
    case UserMessage::Warning: return "warning";
    default: return "information";
    }
}

// A box can only block a person in front of a real screen; headless runs
// (offscreen, minimal, no screen, no widgets application, or ZT4_MESSAGES=stderr,
// which the run command sets when it starts the terminal under Xvfb) print it.
bool headless()
{
    if (qEnvironmentVariable("ZT4_MESSAGES") == QLatin1String("stderr"))
        return true;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return true;
    return QGuiApplication::primaryScreen() == nullptr;
}
} // namespace

void UserMessage::setPresenter(Presenter p)
{
    QMutexLocker lock(&presenterMutex);
    presenter() = std::move(p);
}

void UserMessage::critical(const QString &title, const QString &text)
{
    show(Critical, title, text);
}

void UserMessage::warning(const QString &title, const QString &text)
{
    show(Warning, title, text);
}

void UserMessage::information(const QString &title, const QString &text)
{
    show(Information, title, text);
}

void UserMessage::show(Kind kind, const QString &title, const QString &text)
{
    Presenter p;
    {
        QMutexLocker lock(&presenterMutex);
        p = presenter();
    }
    if (p) {
        p(kind, title, text);
        return;
    }
    if (headless()) {
        std::fprintf(stderr, "[%s] %s: %s\n", kindName(kind), title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
        return;
    }
    switch (kind) {
    case Critical:
        QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
        break;
    case Warning:
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
        break;
    default:
        QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
        break;
    }
}

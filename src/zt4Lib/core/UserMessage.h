#pragma once

#include <QString>

#include <functional>

// The one way the terminal shows a blocking message box. Tests and headless runs
// replace the presenter to see what would have been shown instead of blocking.
class UserMessage
{
public:
    enum Kind { Critical, Warning, Information };
    using Presenter = std::function<void(Kind kind, const QString &title, const QString &text)>;

    static void critical(const QString &title, const QString &text);
    static void warning(const QString &title, const QString &text);
    static void information(const QString &title, const QString &text);

    // Installs a presenter; an empty one restores the default.
    static void setPresenter(Presenter presenter);

private:
    static void show(Kind kind, const QString &title, const QString &text);
};

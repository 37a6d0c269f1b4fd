// The program's handler for errors that reach the user interface: every UI
// handler runs through guarded(), which shows the error's text in a message box.
#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace shell {

// Shows an error text to the user; tests replace it to capture the texts.
using ErrorPresenter = std::function<void(const QString &text)>;
void SetErrorPresenter(ErrorPresenter presenter);
void ShowError(const QString &text);

// Runs f; an exception it throws is shown instead of crossing the event loop.
void RunGuarded(const std::function<void()> &f);

template <typename F> auto guarded(F f)
{
    return [f = std::move(f)](auto &&...) { RunGuarded(f); };
}

} // namespace shell

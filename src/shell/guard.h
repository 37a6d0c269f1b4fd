// The program's handler for errors that reach the user interface: every UI
// handler runs through guarded(), which shows the error's text in a message box.
#pragma once

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace shell {

// Shows an error text to the user in a box with the error icon, under the
// given caption (the program's name when empty); tests replace it to capture
// the texts.
using ErrorPresenter = std::function<void(const QString &text, const QString &caption)>;
void SetErrorPresenter(ErrorPresenter presenter);
void ShowError(const QString &text, const QString &caption = {});

// Runs f; an exception it throws is shown instead of crossing the event loop.
// Event handlers call it directly; connections take guarded() below.
void RunGuarded(const std::function<void()> &f);

// Runs f through RunGuarded with the arguments when it takes them, else without.
template <typename F, typename... A> void RunGuardedWith(const F &f, A &&...args)
{
    if constexpr (std::is_invocable_v<const F &, A...>)
        RunGuarded([&] { f(std::forward<A>(args)...); });
    else
        RunGuarded([&] { f(); });
}

// f as a slot that runs through RunGuarded: the one way every command, key,
// timer and menu item is connected. The signal's arguments reach f when f
// takes them and are dropped otherwise.
template <typename F> auto guarded(F f)
{
    return [f = std::move(f)](auto &&...args) {
        RunGuardedWith(f, std::forward<decltype(args)>(args)...);
    };
}

} // namespace shell

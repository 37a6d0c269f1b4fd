/*
 * Answers the size of the whole primary screen, or a size a test fixed in its place; with no
 * primary screen it gives an empty size.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace screen {

namespace {
std::optional<QSize> fixedSize;
} // namespace

QSize size()
{
    if (fixedSize)
        return *fixedSize;
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().size() : QSize();
}

void setSizeForTesting(std::optional<QSize> size)
{
    fixedSize = size;
}

} // namespace screen

/*
 * Holds the player's key table and turns each entry into a QShortcut on a window, whose activation
 * runs the entry's panel handler through the error guard.
 */
#include "keys.h"

#include "MB001.h"
#include "guard.h"

#include <QShortcut>
#include <QWidget>

namespace shell {

namespace {

// How far the arrow keys move the medium.
constexpr int kSeekSeconds = 5;

// Only the arrow keys repeat when held, and only Ctrl+Q also runs while a medium opens; with
// kSeekSeconds at 5, Left seeks by -5 and Right by +5.
const KeyCommand kKeys[] = {
    {QKeySequence(Qt::Key_Space), [](TMbFm &p) { p.KemBUTT3Click(); }},
    {QKeySequence(Qt::Key_Left), [](TMbFm &p) { p.SeekBy(-kSeekSeconds); }, true},
    {QKeySequence(Qt::Key_Right), [](TMbFm &p) { p.SeekBy(kSeekSeconds); }, true},
    {QKeySequence(Qt::Key_Up), [](TMbFm &p) { p.StepVolume(1); }, true},
    {QKeySequence(Qt::Key_Down), [](TMbFm &p) { p.StepVolume(-1); }, true},
    {QKeySequence(Qt::Key_PageUp), [](TMbFm &p) { p.KemBUTT2Click(); }},
    {QKeySequence(Qt::Key_PageDown), [](TMbFm &p) { p.KemBUTT5Click(); }},
    {QKeySequence(Qt::Key_F11), [](TMbFm &p) { p.ToggleFullScreen(); }},
    {QKeySequence(Qt::Key_F), [](TMbFm &p) { p.ToggleFullScreen(); }},
    {QKeySequence(Qt::CTRL | Qt::Key_O), [](TMbFm &p) { p.N2Click(); }},
    {QKeySequence(Qt::CTRL | Qt::Key_U), [](TMbFm &p) { p.N10Click(); }},
    {QKeySequence(Qt::CTRL | Qt::Key_Q), [](TMbFm &p) { p.KemBUTTT1Click(); }, false, true},
};

} // namespace

std::span<const KeyCommand> Keys()
{
    return kKeys;
}

void InstallKeys(QWidget *window, TMbFm *panel)
{
    for (const KeyCommand &k : kKeys) {
        auto *shortcut = new QShortcut(k.key, window);
        shortcut->setAutoRepeat(k.repeats);
        // k refers into the static table, so capturing it by reference stays valid for the
        // shortcut's life; while the panel is opening, only entries marked whileOpening run.
        QObject::connect(shortcut, &QShortcut::activated, window, guarded([panel, &k] {
                             if (!panel->Opening() || k.whileOpening)
                                 k.run(*panel);
                         }));
    }
}

} // namespace shell

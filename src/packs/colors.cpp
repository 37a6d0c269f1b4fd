/*
 * Turns a stored colour number into a QColor: plain colours are decoded from their byte order, and
 * system colours are looked up in the given palette by role.
 */
#include "packs/colors.h"

namespace packs {

QColor ResolveColor(TColor c, const QPalette &palette)
{
    // Any value without the high bit is a plain colour; for example MakeColor(205, 205, 205) comes
    // back as QColor(205, 205, 205).
    if (!IsSystemColor(c))
        return fromBgr(c);
    switch (c) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Text);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    // The only role read from a fixed group: the Disabled text colour, whatever group the palette
    // is currently in.
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnText:
        return palette.color(QPalette::ButtonText);
    case clBtnHighlight:
        return palette.color(QPalette::Light);
    case cl3DDkShadow:
        return palette.color(QPalette::Shadow);
    case cl3DLight:
        return palette.color(QPalette::Midlight);
    case clInfoText:
        return palette.color(QPalette::ToolTipText);
    case clInfoBk:
        return palette.color(QPalette::ToolTipBase);
    default:
        // Anything else the forms never use: the general background.
        return palette.color(QPalette::Window);
    }
}

} // namespace packs

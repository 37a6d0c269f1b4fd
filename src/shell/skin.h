// The control panel's pictures and the settings its twelve keys share.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QString>

class TKemSpeedButton;

namespace skin {

// The picture ":/skin/<name>.png"; on a screen with a device pixel ratio of
// 1.5 or more, its drawing at twice the pixels. Null for an unknown name.
QPixmap Picture(const QString &name, qreal devicePixelRatio);

// The font narrowed (its glyphs scaled across, as a condensed face) just
// enough for `text` to fit `width` pixels; unchanged when it fits as it is.
// The faces that stand in for the plate's lettering run wider than it.
QFont FittedFont(QFont font, const QString &text, int width);

// The system's colours with `colour` as the background: a panel fills itself
// with its own colour and draws its bevel and border in the system's.
QPalette PanelPalette(const QColor &colour);

// Flat, hand cursor, caption colours black and red, gradient grey to white
// (off, across), no caption, and the picture as its one-image glyph.
void SetUpKey(TKemSpeedButton *key, const QString &picture);

} // namespace skin

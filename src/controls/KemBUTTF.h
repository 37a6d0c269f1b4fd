// TKemBUTT: the gradient speed button with a surface of its own. It is opaque:
// each paint starts from the button face colour, and Qt's backing store gives
// it the double buffering it asks for.
#pragma once

#include "speedbutton.h"

class TKemBUTT : public TKemSpeedButton
{
    Q_OBJECT
public:
    using TButtonLayout = speedbutton::TButtonLayout;
    using TNumGlyphs = int; // 1...4

    explicit TKemBUTT(QWidget *parent = nullptr);

protected:
    bool GradientWanted() const override { return true; }
    void PaintBackground(QPainter &p) override;
};

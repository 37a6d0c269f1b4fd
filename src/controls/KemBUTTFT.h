// TKemBUTTT: the gradient speed button that paints on its parent. It has no
// background of its own, so where it paints nothing (a Transparent button's
// face) the parent shows through; for the same reason it draws its gradient
// only when it is not Transparent.
#pragma once

#include "speedbutton.h"

class TKemBUTTT : public TKemSpeedButton
{
    Q_OBJECT
public:
    using TButtonLayout = speedbutton::TButtonLayout;
    using TNumGlyphs = int; // 1...4

    explicit TKemBUTTT(QWidget *parent = nullptr);

protected:
    bool GradientWanted() const override { return !Transparent(); }
    void PaintBackground(QPainter &) override {}
};

#include "KemBUTTF.h"

#include <QPainter>

TKemBUTT::TKemBUTT(QWidget *parent) : TKemSpeedButton(parent)
{
    // Every pixel is ours: nothing of the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TKemBUTT::PaintBackground(QPainter &p)
{
    p.fillRect(rect(), ButtonFace());
}

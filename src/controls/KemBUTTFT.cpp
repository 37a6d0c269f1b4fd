#include "KemBUTTFT.h"

TKemBUTTT::TKemBUTTT(QWidget *parent) : TKemSpeedButton(parent)
{
    // No fill of our own: Qt paints the parent beneath a non-opaque child.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
}

#include "skin.h"

#include "controls/speedbutton.h"

#include <QApplication>
#include <QFontMetricsF>

#include <cmath>

namespace skin {

QPixmap Picture(const QString &name, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/skin/") + name;
    if (devicePixelRatio >= 1.5) {
        QPixmap fine(base + QStringLiteral("@2x.png"));
        if (!fine.isNull()) {
            fine.setDevicePixelRatio(2);
            return fine;
        }
    }
    return QPixmap(base + QStringLiteral(".png"));
}

QFont FittedFont(QFont font, const QString &text, int width)
{
    // Half the width is as narrow as a face still reads.
    for (int stretch = QFont::Unstretched; stretch >= QFont::UltraCondensed; --stretch) {
        font.setStretch(stretch);
        if (std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= width)
            break;
    }
    return font;
}

QPalette PanelPalette(const QColor &colour)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, colour);
    return palette;
}

void SetUpKey(TKemSpeedButton *key, const QString &picture)
{
    key->SetFlat(true);
    key->setCursor(Qt::PointingHandCursor);
    key->SetColor1(speedbutton::clBlack);
    key->SetColor2(speedbutton::clRed);
    key->SetColor3(speedbutton::clGray);
    key->SetColor4(speedbutton::clWhite);
    key->SetKemJBF(false);
    key->SetKemVertical(false);
    key->SetCaption(QString());
    key->SetNumGlyphs(1);
    key->SetGlyph(Picture(picture, key->devicePixelRatioF()));
}

} // namespace skin

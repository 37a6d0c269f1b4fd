#include "skin.h"

#include "controls/speedbutton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImageReader>

#include <cmath>

namespace skin {

namespace {

// Read as PNG without asking the image plugins to guess: at start-up their
// load would wait for the engine's, which holds the dynamic loader.
QImage ReadPng(const QString &path)
{
    QImageReader reader(path, "PNG");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QPixmap Picture(const QString &name, qreal devicePixelRatio)
{
    const QString base = QStringLiteral(":/skin/") + name;
    if (devicePixelRatio >= 1.5) {
        QPixmap fine = QPixmap::fromImage(ReadPng(base + QStringLiteral("@2x.png")));
        if (!fine.isNull()) {
            fine.setDevicePixelRatio(2);
            return fine;
        }
    }
    return QPixmap::fromImage(ReadPng(base + QStringLiteral(".png")));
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

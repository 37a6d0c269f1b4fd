/*
 * Paints the lyrics panel. The clock's Changed drives Follow, which shows or hides the view by
 * whether lyrics are loaded and asks for a repaint. paintEvent fills black and draws the current
 * line lit and enlarged at the centre, with dimmed neighbours above and below. A filter on the
 * host keeps the view covering it on every resize.
 */
#include "lyricsview.h"

#include "lyricsclock.h"
#include "packs/colors.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace shell {

namespace {

// Lines shown on either side of the lit one, at most.
constexpr int kMaxNeighbours = 5;
// Line pitch as a share of the font's pixel size.
constexpr double kPitch = 1.75;

QFont LyricsFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("AR PL UMing CN")});
    font.setPixelSize(std::max(pixelSize, 1));
    font.setBold(bold);
    return font;
}

// Dimmer with each step away from the lit line.
QColor DimColour(int distance)
{
    // Distance 1 gives 150, and each further step is 18 darker, floored at 60: distance 5 gives
    // 78, distance 6 gives 60.
    const int grey = std::max(150 - 18 * (distance - 1), 60);
    return QColor(grey, grey, grey);
}

} // namespace

LyricsView::LyricsView(const LyricsClock *clock, QWidget *host) : QWidget(host), m_clock(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    host->installEventFilter(this);
    connect(clock, &LyricsClock::Changed, this, [this] { Follow(); });
    setGeometry(host->rect());
    Follow();
}

int LyricsView::FontPixelSize(int height)
{
    // A sixteenth of the height, kept within 10..64 px: 480 px high gives 30.
    return std::clamp(height / 16, 10, 64);
}

bool LyricsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LyricsView::Follow()
{
    const bool wanted = !m_clock->Lyrics().isEmpty();
    // Acts only when the visibility is wrong. raise puts the view above the host's other children
    // so that it covers them.
    if (wanted == isHidden()) {
        setVisible(wanted);
        if (wanted)
            raise();
    }
    if (wanted)
        update();
}

void LyricsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const lyrics::Lyrics &song = m_clock->Lyrics();
    if (song.isEmpty())
        return;
    const int current = m_clock->CurrentLine();
    const int size = FontPixelSize(height());
    const int pitch = int(size * kPitch);
    // Rows that fit around the centre one: 480 px high gives size 30 and pitch 52, so (9 - 1) / 2
    // = 4 lines on each side.
    const int neighbours = std::clamp((height() / pitch - 1) / 2, 0, kMaxNeighbours);
    const int margin = std::max(width() / 20, 4);
    const int textWidth = std::max(width() - 2 * margin, 1);
    const int centreY = height() / 2;

    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int k = -neighbours; k <= neighbours; ++k) {
        const int index = current + k;
        QString text;
        if (index >= 0 && index < int(song.lines.size())) {
            text = song.lines[std::size_t(index)].text;
        } else if (index == -1) {
            // Before the first line: the song's name where the file gives it.
            text = song.title;
            if (!song.artist.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral(" - ")) + song.artist;
        }
        if (text.isEmpty())
            continue;
        // Before the first line, the title sits at the centre but is drawn dim, not lit.
        const bool lit = k == 0 && index >= 0;
        QFont font = LyricsFont(lit ? size * 6 / 5 : size, lit);
        // A long line is made smaller to fit, down to two thirds, then cut short.
        const int natural = QFontMetrics(font).horizontalAdvance(text);
        // Example: a 30 px font 900 px wide in 600 px shrinks to 20 px. At 1200 px wide it stops
        // at 20 px (two thirds), and elidedText cuts the rest.
        if (natural > textWidth)
            font.setPixelSize(
                std::max(font.pixelSize() * textWidth / natural, font.pixelSize() * 2 / 3));
        painter.setFont(font);
        painter.setPen(lit ? packs::fromBgr(packs::kPaleCyan) : DimColour(std::abs(k)));
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, textWidth);
        // Each row is pitch tall and centred on centreY + k * pitch.
        const QRect row(margin, centreY + k * pitch - pitch / 2, textWidth, pitch);
        painter.drawText(row, Qt::AlignCenter, shown);
    }
}

} // namespace shell

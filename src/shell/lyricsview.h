// The lyrics drawn over a black picture area: the line sung now lit in the
// middle, the lines around it dimmed. It covers the window it is put in and
// follows its size; pointer events pass through to that window, so the
// window's menu and dragging work as without it. Shown only while there are
// lyrics to show.
#pragma once

#include <QWidget>

namespace shell {

class LyricsClock;

class LyricsView final : public QWidget
{
    Q_OBJECT
public:
    LyricsView(const LyricsClock *clock, QWidget *host);

    // Pixel size of the lit line's font for a view of this height.
    static int FontPixelSize(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Follow();

    const LyricsClock *m_clock;
};

} // namespace shell

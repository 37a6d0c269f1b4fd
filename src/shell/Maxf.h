// The full-screen window: black, borderless, receives the video in full-screen view.
#pragma once

#include <QWidget>

class TMaxFm : public QWidget
{
    Q_OBJECT
public:
    explicit TMaxFm(QWidget *parent = nullptr);

signals:
    void PopupRequested(QPoint globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

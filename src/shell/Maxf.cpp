#include "Maxf.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>

TMaxFm::TMaxFm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_NativeWindow); // the media device draws into its window
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

void TMaxFm::contextMenuEvent(QContextMenuEvent *event)
{
    emit PopupRequested(event->globalPos());
}

// A short line in the middle of the picture's place while a medium is slow to
// open: that the player is connecting to an address, or opening a file. One
// label in the display screen's picture panel and one in the full-screen
// window; the view shown shows it.
#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace shell {

class OpenNotice
{
public:
    OpenNotice(QWidget *display, QWidget *fullScreen);

    void Show(const QString &text);
    void Hide();
    // The text shown now; empty while hidden.
    QString Text() const;

    static QString ConnectingText();
    static QString OpeningText();

private:
    QPointer<QLabel> m_labels[2];
};

} // namespace shell

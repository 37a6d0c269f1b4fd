/*
 * Shows one centred white line across the middle of up to two windows. Each label is made hidden
 * and mouse-transparent, and owns a Centred filter that places it again whenever its host resizes.
 * Show puts the same text on every label still alive and raises it; Text reports the first visible
 * label's text.
 */
#include "opennotice.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace shell {

namespace {

// Across the middle of the window the label is in.
void Place(QLabel *label)
{
    const QWidget *host = label->parentWidget();
    // Eight pixels above the hint: a 30 px hint gives a full-width 38 px strip at (height - 38) /
    // 2.
    const int h = label->sizeHint().height() + 8;
    label->setGeometry(0, (host->height() - h) / 2, host->width(), h);
}

// Keeps a label in place as its window resizes.
class Centred final : public QObject
{
public:
    // A child of the label, so the filter goes when the label does.
    explicit Centred(QLabel *label) : QObject(label), m_label(label)
    {
        label->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            Place(m_label);
        // The event is never consumed, so the host still handles its own resize.
        return false;
    }

private:
    QLabel *m_label;
};

QLabel *MakeLabel(QWidget *host)
{
    // A missing window leaves a null slot, which every loop skips.
    if (!host)
        return nullptr;
    auto *label = new QLabel(host);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("宋体")});
    font.setPixelSize(20);
    label->setFont(font);
    // Clicks and the menu belong to the picture's window beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    new Centred(label);
    return label;
}

} // namespace

OpenNotice::OpenNotice(QWidget *display, QWidget *fullScreen)
    : m_labels{MakeLabel(display), MakeLabel(fullScreen)}
{}

QString OpenNotice::ConnectingText()
{
    return QStringLiteral("正在连接…");
}

QString OpenNotice::OpeningText()
{
    return QStringLiteral("正在打开…");
}

void OpenNotice::Show(const QString &text)
{
    for (QLabel *label : m_labels) {
        if (!label)
            continue;
        label->setText(text);
        // Placed again because the new text's height may differ.
        Place(label);
        label->raise();
        label->show();
    }
}

void OpenNotice::Hide()
{
    for (QLabel *label : m_labels)
        if (label)
            label->hide();
}

QString OpenNotice::Text() const
{
    for (const QLabel *label : m_labels)
        if (label && !label->isHidden())
            return label->text();
    return {};
}

} // namespace shell

// Seven-segment display of a whole number.
#pragma once

#include <QColor>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>

namespace lcd {

// The characters shown for value on numDigits digits: zero-padded, and only
// the leading numDigits digits of a longer number. A negative value cannot be
// shown, so every digit shows a dash.
QString digitString(int value, int numDigits);

// Lit segments of one character as bits a (top) .. g (middle), bit 0 = a.
// Unknown characters light nothing.
unsigned segmentMask(QChar c);

// The seven segment outlines (a .. g) of one digit cell.
std::array<QPolygonF, 7> segmentPolygons(const QRectF &cell);

} // namespace lcd

class TLcdDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit TLcdDisplay(QWidget *parent = nullptr);

    int NumDigits() const { return m_numDigits; }
    void SetNumDigits(int n);
    int Value() const { return m_value; }
    void SetValue(int v);
    int DigitWidth() const { return m_digitWidth; }
    void SetDigitWidth(int w);
    int DigitHeight() const { return m_digitHeight; }
    void SetDigitHeight(int h);
    QColor BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const QColor &c);
    QColor LitColor() const { return m_lit; }
    void SetLitColor(const QColor &c);
    QColor UnlitColor() const { return m_unlit; }
    void SetUnlitColor(const QColor &c);

    // Screen readers read this display and `next` as one value, their digits
    // joined by a colon ("01:05"); `next` itself is hidden from them.
    void ReadTogetherWith(TLcdDisplay *next);
    TLcdDisplay *ReadWith() const { return m_readWith; }
    bool ReadByOther() const { return m_readByOther; }

    // Where digit i is drawn, in widget coordinates; the row is centred.
    QRectF DigitRect(int i) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_numDigits = 2;
    int m_value = 0;
    int m_digitWidth = 13;
    int m_digitHeight = 23;
    QColor m_background = Qt::black;
    QColor m_lit;
    QColor m_unlit;
    QPointer<TLcdDisplay> m_readWith;
    bool m_readByOther = false;
};

// Anti-aliased text label with a drop shadow and an optional vertical
// gradient; its background stays transparent.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QWidget>

class TAALabel : public QWidget
{
    Q_OBJECT
public:
    explicit TAALabel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QFont Font() const { return font(); }
    void SetFont(const QFont &f);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c);

    // No shadow is drawn while both offsets are 0.
    int ShadowOffsetX() const { return m_shadowX; }
    void SetShadowOffsetX(int dx);
    int ShadowOffsetY() const { return m_shadowY; }
    void SetShadowOffsetY(int dy);
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor &c);

    // When on, the text runs from GradientStartColor at its top to
    // GradientEndColor at its bottom instead of Color.
    bool Gradient() const { return m_gradient; }
    void SetGradient(bool on);
    QColor GradientStartColor() const { return m_gradientStart; }
    void SetGradientStartColor(const QColor &c);
    QColor GradientEndColor() const { return m_gradientEnd; }
    void SetGradientEndColor(const QColor &c);

    // The caption's outline, its top-left at the widget's origin.
    QPainterPath TextPath() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed();

    QString m_caption;
    QColor m_color = Qt::black;
    int m_shadowX = 0;
    int m_shadowY = 0;
    QColor m_shadowColor = Qt::gray;
    bool m_gradient = false;
    QColor m_gradientStart = Qt::white;
    QColor m_gradientEnd = Qt::black;
};

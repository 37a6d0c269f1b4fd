// Flat push button with a soft gradient that can close its dialog with a
// modal result.
#pragma once

#include <QPushButton>

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TLbButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TLbButton(QWidget *parent = nullptr);
    explicit TLbButton(const QString &text, QWidget *parent = nullptr);

    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyModalResult();

    int m_modalResult = mrNone;
    quint64 m_clicks = 0;
};

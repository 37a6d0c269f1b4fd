// The small "询问" dialog: a prompt, a one-line edit and OK / Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TKemQUForm : public QDialog
{
    Q_OBJECT
public:
    explicit TKemQUForm(QWidget *parent = nullptr);

    QLineEdit *Edit1() const { return m_edit1; }
    QLabel *Label1() const { return m_label1; }
    QPushButton *BitBtn1() const { return m_bitBtn1; } // "确定", Enter
    QPushButton *BitBtn2() const { return m_bitBtn2; } // "放弃", Escape

private:
    QLineEdit *m_edit1;
    QLabel *m_label1;
    QPushButton *m_bitBtn1;
    QPushButton *m_bitBtn2;
};

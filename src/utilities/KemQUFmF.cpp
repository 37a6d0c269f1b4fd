#include "KemQUFmF.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <limits>

TKemQUForm::TKemQUForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("KemQUForm"));
    setWindowTitle(QStringLiteral("询问"));
    setFixedSize(283, 105);
    move(192, 107);
    QFont face(QStringLiteral("宋体"));
    face.setPixelSize(12);
    setFont(face);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    // Created in tab order: the edit has the focus when the dialog opens.
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setGeometry(16, 32, 249, 20);
    m_edit1->setMaxLength(std::numeric_limits<int>::max()); // no limit of its own
    m_edit1->setFocus(); // also where the window manager gives no activation

    m_label1 = new QLabel(QStringLiteral("下面是填写的内容："), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->move(16, 11);
    m_label1->adjustSize();
    // Screen readers name the edit by the prompt above it.
    m_label1->setBuddy(m_edit1);

    m_bitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                QStringLiteral("确定"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setGeometry(112, 64, 75, 25);
    m_bitBtn1->setDefault(true);
    connect(m_bitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    m_bitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QStringLiteral("放弃"), this);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_bitBtn2->setGeometry(192, 64, 75, 25);
    // Escape and the close box end the dialog as rejected (QDialog's own rule).
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(m_edit1, m_bitBtn1);
    setTabOrder(m_bitBtn1, m_bitBtn2);
}

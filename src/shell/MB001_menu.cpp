// The control panel's command menu, item by item, and the commands no other
// file owns: the sample-rate items, the web page and the about box.
#include "MB001.h"

#include "Maxf.h"
#include "XSPFM.h"
#include "guard.h"
#include "menucommand.h"
#include "platform/webpage.h"
#include "product.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>

void TMbFm::BuildMenu()
{
    using shell::AddCommand;
    using shell::Check;
    using shell::Named;
    using shell::Separator;
    using shell::SubMenu;
    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_popupMenu1->setAccessibleName(QStringLiteral("功能菜单"));

    QMenu *n1 = SubMenu(m_popupMenu1, "N1", QStringLiteral("文件"));
    m_n2 = Named(AddCommand(n1, QStringLiteral("打开文件播放"), [this] { N2Click(); }), "N2");
    m_n22 = Named(AddCommand(n1, QStringLiteral("文件列表播放"), [this] { N22Click(); }), "N22");
    m_n10 = Named(AddCommand(n1, QStringLiteral("打开超级链接"), [this] { N10Click(); }), "N10");
    Separator(n1, "N3");
    m_n4 = Named(AddCommand(n1, QStringLiteral("退出"), [this] { N4Click(); }), "N4");

    QMenu *n19 = SubMenu(m_popupMenu1, "N19", QStringLiteral("控制"));
    m_n20 = Named(AddCommand(
                      n19, QStringLiteral("循环播放"), [this] { N20Click(); }, Check::Unchecked),
                  "N20");
    // Looping within a section was never offered.
    Named(n19->addAction(QStringLiteral("段内循环")), "N21")->setVisible(false);

    // The view switches; which one is checked decides where a video is fitted.
    BuildViewMenu();
    BuildOtherMenus();

    if (m_display)
        connect(m_display, &Txspf::PopupRequested, this,
                [this](QPoint at) { m_popupMenu1->popup(at); });
    if (m_fullScreen)
        connect(m_fullScreen, &TMaxFm::PopupRequested, this,
                [this](QPoint at) { m_popupMenu1->popup(at); });
}

void TMbFm::BuildOtherMenus()
{
    using shell::AddCommand;
    using shell::Check;
    using shell::Named;
    using shell::Separator;
    using shell::SubMenu;
    QMenu *n7 = SubMenu(m_popupMenu1, "N7", QStringLiteral("音频"));
    m_n441001 = Named(
        AddCommand(
            n7, QStringLiteral("精密44100赫兹"), [this] { N441001Click(); }, Check::Unchecked),
        "N441001");
    m_n220501 = Named(
        AddCommand(
            n7, QStringLiteral("正常22050赫兹"), [this] { N220501Click(); }, Check::Unchecked),
        "N220501");

    QMenu *n8 = SubMenu(m_popupMenu1, "N8", QStringLiteral("网页"));
    Named(AddCommand(n8, QStringLiteral("财务软件欢迎下载（免费试用）"), [this] { N5Click(); }),
          "N5");

    QMenu *n6 = SubMenu(m_popupMenu1, "N6", QStringLiteral("帮助"));
    Named(AddCommand(n6, QStringLiteral("关于"), [this] { N9Click(); }), "N9");

    // The two labels of the status display lead to the web page as well.
    for (QLabel *link : {m_label11, m_label4}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
}

bool TMbFm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_label11 || watched == m_label4) &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *link = static_cast<QLabel *>(watched);
        if (mouse->button() == Qt::LeftButton && link->rect().contains(mouse->position().toPoint()))
            shell::RunGuarded([&] { link == m_label11 ? Label11Click() : Label4Click(); });
    } else if (watched == m_display) {
        // Closing the display screen ends the program; showing it again (a
        // new session of the same windows) takes that back.
        if (event->type() == QEvent::Close)
            m_closing = true;
        else if (event->type() == QEvent::Show)
            m_closing = false;
    }
    return QWidget::eventFilter(watched, event);
}

// The two sample rates only move the check mark: no output format changes.
void TMbFm::N441001Click()
{
    m_n441001->setChecked(true);
    m_n220501->setChecked(false);
}

void TMbFm::N220501Click()
{
    m_n220501->setChecked(true);
    m_n441001->setChecked(false);
}

void TMbFm::N5Click()
{
    // A desktop that cannot open it says nothing, as the page is only an offer.
    platform::OpenWebPage(QUrl(QString::fromLatin1(shell::kProductPage)));
}

void TMbFm::Label11Click()
{
    N5Click();
}

void TMbFm::Label4Click()
{
    N5Click();
}

void TMbFm::N9Click()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("关于本软件"),
                    QStringLiteral("Zantor媒体播放器（3.0版），Zantor 开发组编写。"),
                    QMessageBox::Ok, this);
    box.exec();
}

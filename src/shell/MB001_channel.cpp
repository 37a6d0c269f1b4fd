// The control panel's channel key: both channels, left only, right only, with
// the three labels of the status display showing which.
#include "MB001.h"

#include "packs/colors.h"
#include "platform/mci/mci.h"

#include <QLabel>

void TMbFm::KemBmB21Click()
{
    ChannelState = ChannelState + 1 > 2 ? 0 : ChannelState + 1;
    // The strings go to every open device; their answers are not looked at.
    if (ChannelState == 1) {
        mciSendString("set all  audio all off");
        mciSendString("set all audio left on");
    } else if (ChannelState == 2) {
        mciSendString("set all  audio all off");
        mciSendString("set all audio right on");
    } else {
        mciSendString("set all audio all on");
    }
    ShowChannelState();
}

void TMbFm::ShowChannelState()
{
    const QColor pale = packs::fromBgr(packs::kPaleCyan);
    QLabel *const labels[] = {m_label1, m_label2, m_label3}; // both, left, right
    for (int state = 0; state < 3; ++state) {
        QPalette pal = labels[state]->palette();
        pal.setColor(QPalette::WindowText, state == ChannelState ? QColor(Qt::red) : pale);
        labels[state]->setPalette(pal);
    }
}

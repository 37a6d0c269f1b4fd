// The control panel's disc commands: finding the CD-ROM drive, playing the
// disc in it by its folder layout, starting by itself when a disc goes in,
// and the door key with the disc display that follows it.
#include "MB001.h"

#include "controls/KemBUTTFT.h"
#include "controls/kemjmbkf.h"
#include "disclayout.h"
#include "guard.h"
#include "packs/aalabel.h"
#include "platform/drives/drives.h"
#include "platform/mci/mci.h"
#include "utilities/KemCDDiskf.h"

#include <QFrame>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>

namespace {
// The folder of a disc that holds what plays, with its patterns: the last
// of the disc's listings, which replaces those before it. Empty when there
// is none or it holds no matching file.
struct DiscLayout
{
    QString folder;
    QString patterns;
};

DiscLayout FindLayout(char letter)
{
    const QList<shell::DiscListing> listings =
        shell::DiscListings(letter, drives::DirectoryExists, drives::ListFiles);
    if (listings.isEmpty())
        return {};
    const shell::DiscListing &last = listings.last();
    if (drives::ListFiles(last.folder, last.patterns).isEmpty())
        return {};
    return {last.folder, last.patterns};
}
} // namespace

bool TMbFm::FindCDDrive()
{
    // a: and b: are never tried; the first CD-ROM drive from c: wins.
    for (DriveLetter = 'c'; DriveLetter >= 'b' && DriveLetter <= 'z'; ++DriveLetter)
        if (drives::GetDriveType(drives::RootPath(DriveLetter)) == drives::dtCdRom)
            return true;
    return false;
}

void TMbFm::ArmDiscMonitor()
{
    if (!FindCDDrive())
        return;
    m_kemCDDisk1->SetDrive(DriveLetter);
    m_kemCDDisk1->SetCheckSNChange(true);
}

void TMbFm::ListDiscFolder(const QString &folder, const QString &patterns)
{
    FileIndex = 0;
    // Full paths: the list stays bound to the disc whatever the current
    // folder becomes (a file dialog may move it).
    m_fileListBox1->clear();
    for (const QString &name : drives::ListFiles(folder, patterns))
        m_fileListBox1->addItem(drives::JoinPath(folder, name));
    FileCount = m_fileListBox1->count();
    if (FileCount > 0)
        CurrentFile = m_fileListBox1->item(FileIndex)->text();
    AutoAdvance = true;
}

void TMbFm::KemBUTT1Click()
{
    // Nothing changes until there is something to play: without a drive, or
    // with a drive that holds no disc or no playable file, the box says so
    // and whatever played goes on as it was.
    const DiscLayout layout = FindCDDrive() ? FindLayout(DriveLetter) : DiscLayout{};
    if (layout.folder.isEmpty()) {
        shell::ShowError(QStringLiteral("找不到媒体光盘!"), QStringLiteral("错误"));
        return;
    }
    DiscSource = true;
    ListDiscFolder(layout.folder, layout.patterns);

    m_statusTimer->stop();
    m_timer1->start();
    try {
        PlayFile(CurrentFile);
        CueNextItem();
    } catch (const EMCIDeviceError &) {
        // A disc that cannot be played stops quietly.
        AutoAdvance = false;
        m_timer1->stop();
        m_kemMedia1->Close();
    }
}

void TMbFm::KemCDDisk1SNChanged()
{
    if (m_kemCDDisk1->DiskSerial() == QLatin1String("00000000")) {
        // Taken out: what plays from it plays on as far as it can; the next
        // item went with the disc.
        if (DiscSource)
            m_kemMedia1->CancelCue();
        return;
    }
    // A disc that goes in while another medium is opening starts after it.
    if (m_opening) {
        QTimer::singleShot(500, this, shell::guarded([this] { KemCDDisk1SNChanged(); }));
        return;
    }
    // A disc with nothing to play (data, music) that goes in unasked leaves
    // the play as it is, without a box.
    if (!FindCDDrive() || FindLayout(DriveLetter).folder.isEmpty())
        return;
    AutoAdvance = true;
    KemBUTT1Click();
}

void TMbFm::SetDiscDisplay(bool open)
{
    // Width, top, height and left, in this order; the plate's frame fills it.
    m_panel6->resize(open ? 140 : 131, m_panel6->height());
    m_panel6->move(m_panel6->x(), open ? 17 : 15);
    m_panel6->resize(m_panel6->width(), open ? 31 : 29);
    m_panel6->move(open ? 87 : 91, m_panel6->y());
    m_kemJMBK2->resize(m_panel6->size());
    m_kemJMBK2->SetSWSI(open ? 4 : 3);
    // Three pixels further right when open.
    m_aaLabel1->move(open ? 29 : 26, m_aaLabel1->y());
    m_kemBUTTT2->setToolTip(open ? QStringLiteral("关上光驱") : QStringLiteral("弹出光驱"));
}

void TMbFm::KemBUTTT2Click()
{
    if (DoorClosed) {
        m_kemMedia1->Close();
        ForgetSong();
        mciSendString("set cdaudio door open");
        SetDiscDisplay(true);
        DoorClosed = false;
    } else {
        mciSendString("set cdaudio door closed");
        SetDiscDisplay(false);
        DoorClosed = true;
    }
}

#include "MB001.h"

#include "Maxf.h"
#include "XSPFM.h"
#include "controls/KemBUTTF.h"
#include "controls/KemBUTTFT.h"
#include "controls/kemjmbkf.h"
#include "drops.h"
#include "guard.h"
#include "launch.h"
#include "lossyname.h"
#include "lyricsclock.h"
#include "lyricsview.h"
#include "menucommand.h"
#include "opendialog.h"
#include "opennotice.h"
#include "packs/aalabel.h"
#include "packs/colors.h"
#include "packs/lcddisplay.h"
#include "packs/slider.h"
#include "packs/volumecontrol.h"
#include "platform/drives/drives.h"
#include "platform/mci/mci.h"
#include "platform/mci/mediasource.h"
#include "platform/windowmanager.h"
#include "skin.h"
#include "utilities/KemCDDiskf.h"
#include "utilities/KemQUFm.h"
#include "utilities/lyrics.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

namespace {

QFrame *panel(QWidget *parent, QRect geometry, bool lowered, QColor colour)
{
    auto *p = new QFrame(parent);
    p->setGeometry(geometry);
    if (lowered) {
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setLineWidth(1);
    }
    p->setPalette(skin::PanelPalette(colour));
    p->setAutoFillBackground(true);
    return p;
}

QLabel *label(QWidget *parent, QPoint at, const QString &text, QColor colour, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->move(at);
    l->adjustSize();
    return l;
}

template <class Key>
Key *key(QWidget *parent, QRect geometry, const QString &picture, const QString &hint)
{
    auto *k = new Key(parent);
    k->setGeometry(geometry);
    k->setToolTip(hint);
    skin::SetUpKey(k, picture);
    return k;
}

QString upperExtension(const QString &fileName)
{
    // The file name's extension with its dot, e.g. ".AVI": only a-z are raised.
    const QString base = fileName.section(QLatin1Char('/'), -1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    QString ext = base.mid(dot);
    for (QChar &c : ext)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return ext;
}

} // namespace

TMbFm::TMbFm(Txspf *display, TMaxFm *fullScreen, TWJLBFM *playList, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_display(display),
      m_fullScreen(fullScreen), m_playList(playList)
{
    setWindowTitle(QStringLiteral("控制面板"));
    windowmanager::SetSkipTaskbar(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont formFont(QStringLiteral("宋体"));
    formFont.setPixelSize(12);
    setFont(formFont);
    setFixedSize(kWidth, kHeight);

    m_chooseFile = [this] { return shell::ChooseMediaFile(this); };

    BuildLayout();
    BuildMenu();
    BuildTransport();
    setAcceptDrops(true);
    if (m_display)
        connect(m_display, &Txspf::FilesDropped, this,
                shell::guarded([this](const QStringList &files) {
                    shell::OpenNames(*this, files, shell::Way::Drop);
                }));
    m_kemQUFm1 = new TKemQUFm(this);
    m_kemQUFm1->SetQueryStr(QStringLiteral("请在下面输入影片的超级链接："));
    if (m_display)
        m_display->installEventFilter(this);
    mci::setWaitHook([this] { return WaitForDevice(); });
    FormCreate();
}

TMbFm::~TMbFm()
{
    mci::setWaitHook({});
}

void TMbFm::BuildLayout()
{
    const QColor plateGrey = packs::fromBgr(packs::kLightGrey);
    const QColor grey = packs::fromBgr(packs::kGrey);
    const QColor silver = packs::fromBgr(packs::kSilver);

    // The moulded plate: seven raised lines on each edge, without the plain
    // panel's own bevel.
    m_kemJMBK1 = new TKemJMBK(this);
    m_kemJMBK1->setGeometry(0, 0, kWidth, kHeight);
    m_kemJMBK1->SetKemSZT(true);
    m_kemJMBK1->SetSWSI(6);
    m_kemJMBK1->SetSFYD(false);
    m_kemJMBK1->SetColor(packs::kLightGrey);
    m_kemJMBK1->SetBevelOuter(TKemJMBK::TBevelCut::bvNone);
    m_kemJMBK1->setToolTip(QStringLiteral("MEDIA播放器"));

    // The lettering sizes itself to its picture.
    m_image1 = new QLabel(m_kemJMBK1);
    m_image1->move(479, 12);
    m_image1->setPixmap(skin::Picture(QStringLiteral("made-in-china"), devicePixelRatioF()));
    m_image1->adjustSize();
    m_image1->setAccessibleName(QStringLiteral("MADE IN CHINA"));

    const QRect bevels[] = {{240, 13, 53, 29}, {298, 66, 6, 29},  {429, 45, 26, 16},
                            {481, 33, 100, 4}, {299, 14, 102, 5}, {299, 23, 102, 5},
                            {299, 32, 102, 5}, {229, 13, 6, 34},  {79, 13, 6, 34}};
    for (const QRect &r : bevels) {
        auto *bevel = new QFrame(m_kemJMBK1);
        bevel->setGeometry(r);
        bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    }

    // The disc file list: kept under the status display, never seen.
    m_fileListBox1 = new QListWidget(m_kemJMBK1);
    m_fileListBox1->setGeometry(72, 68, 145, 17);
    m_fileListBox1->setSortingEnabled(false);
    m_fileListBox1->setAccessibleName(QStringLiteral("光盘文件列表"));

    // Status display: two seven-segment displays with a colon, and the channel labels.
    m_panel1 = panel(m_kemJMBK1, {15, 54, 275, 40}, true, Qt::black);
    const QColor lit = packs::fromBgr(packs::kPaleCyan);
    for (TLcdDisplay **lcd : {&m_lcdd1, &m_lcdd2}) {
        *lcd = new TLcdDisplay(m_panel1);
        (*lcd)->SetNumDigits(2);
        (*lcd)->SetDigitWidth(13);
        (*lcd)->SetDigitHeight(23);
        (*lcd)->SetBackgroundColor(Qt::black);
        (*lcd)->SetLitColor(lit);
        (*lcd)->SetUnlitColor(QColor(64, 64, 64));
    }
    m_lcdd1->setGeometry(11, 7, 33, 25);
    m_lcdd2->setGeometry(54, 7, 33, 25);
    // Minutes and seconds read as one time, "01:05".
    m_lcdd1->ReadTogetherWith(m_lcdd2);
    m_lcdd1->setAccessibleName(QStringLiteral("播放时间"));
    panel(m_panel1, {47, 12, 3, 3}, false, lit);
    panel(m_panel1, {47, 24, 3, 3}, false, lit);
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPixelSize(11);
    m_label2 = label(m_panel1, {92, 8}, QStringLiteral("L/2"), lit, small);
    m_label1 = label(m_panel1, {115, 8}, QStringLiteral("STERO"), Qt::red, small);
    m_label3 = label(m_panel1, {157, 8}, QStringLiteral("R/2"), lit, small);
    m_label11 = label(m_panel1, {93, 21}, QStringLiteral("财务软件欢迎下载试用 点击进入"),
                      packs::fromBgr(packs::kPaleMint), font());
    m_label11->resize(174, 12);
    m_label4 = label(m_panel1, {183, 9}, QStringLiteral("即将升级请关注"),
                     packs::fromBgr(packs::kPaleMint), font());
    m_label4->resize(84, 12);

    // Power key.
    QFrame *panel4 = panel(m_kemJMBK1, {13, 12, 62, 36}, true, plateGrey);
    m_kemBUTTT1 = key<TKemBUTTT>(panel4, {0, 0, 61, 35}, QStringLiteral("key-power"),
                                 QStringLiteral("关闭MEDIA播放器"));
    connect(m_kemBUTTT1, &TKemBUTTT::clicked, this, shell::guarded([this] { KemBUTTT1Click(); }));

    // Disc display.
    QFrame *panel5 = panel(m_kemJMBK1, {89, 13, 136, 34}, false, grey);
    panel5->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_panel6 = panel(m_kemJMBK1, {91, 15, 131, 29}, false, plateGrey);
    m_kemJMBK2 = new TKemJMBK(m_panel6);
    m_kemJMBK2->setGeometry(0, 0, 131, 29);
    m_kemJMBK2->SetKemSZT(true);
    m_kemJMBK2->SetSWSI(3);
    m_kemJMBK2->SetSFYD(false);
    m_kemJMBK2->SetColor(packs::kLightGrey);
    QFont plateFont(QStringLiteral("MS Sans Serif"));
    plateFont.setPixelSize(13);
    plateFont.setBold(true);
    m_kemJMBK2->setFont(plateFont);
    QPalette platePalette = m_kemJMBK2->palette();
    platePalette.setColor(QPalette::WindowText, packs::fromBgr(13427694));
    m_kemJMBK2->setPalette(platePalette);
    m_aaLabel1 = new TAALabel(m_kemJMBK2);
    m_aaLabel1->setGeometry(26, 4, 79, 20);
    m_aaLabel1->SetCaption(QStringLiteral("MEDIA CD"));
    QFont plate(QStringLiteral("宋体"));
    plate.setPixelSize(19);
    plate.setBold(true);
    // One pixel of the box goes to the shadow.
    m_aaLabel1->SetFont(skin::FittedFont(plate, m_aaLabel1->Caption(), 79 - 1));
    m_aaLabel1->SetColor(Qt::black);
    m_aaLabel1->SetShadowOffsetX(1);
    m_aaLabel1->SetShadowOffsetY(1);

    // Door key.
    QFrame *panel8 = panel(m_kemJMBK1, {241, 14, 51, 27}, false, grey);
    m_kemBUTTT2 = key<TKemBUTTT>(panel8, {-1, -1, 50, 26}, QStringLiteral("key-eject"),
                                 QStringLiteral("弹出/关上光驱"));
    connect(m_kemBUTTT2, &TKemBUTTT::clicked, this, shell::guarded([this] { KemBUTTT2Click(); }));

    // Volume and position sliders.
    QFrame *panel9 = panel(m_kemJMBK1, {298, 44, 126, 17}, true, grey);
    m_slider2 = new TSlider(panel9);
    m_slider2->setGeometry(-5, -6, 136, 24);
    m_slider2->SetMinValue(0);
    m_slider2->SetMaxValue(255);
    m_slider2->SetIncrement(10);
    m_slider2->SetValue(121);
    m_slider2->SetSmooth(true);
    m_slider2->setToolTip(QStringLiteral("音量调节"));
    QFrame *panel10 = panel(m_kemJMBK1, {459, 44, 125, 17}, true, grey);
    m_slider3 = new TSlider(panel10);
    m_slider3->setGeometry(-5, -6, 136, 27);
    m_slider3->SetMinValue(0);
    m_slider3->SetMaxValue(255);
    m_slider3->SetIncrement(10);
    m_slider3->SetValue(0);
    m_slider3->SetSmooth(true);
    m_slider3->setToolTip(QStringLiteral("调整当前位置"));

    // Channel and function keys.
    QFrame *panel11 = panel(m_kemJMBK1, {408, 12, 65, 26}, true, silver);
    m_kemBUTT9 =
        key<TKemBUTT>(panel11, {2, 1, 30, 22}, QStringLiteral("key-plain"), QStringLiteral("声道"));
    connect(m_kemBUTT9, &TKemBUTT::clicked, this, shell::guarded([this] { KemBmB21Click(); }));
    m_kemBUTT11 = key<TKemBUTT>(panel11, {32, 1, 30, 22}, QStringLiteral("key-plain"),
                                QStringLiteral("功能"));
    connect(m_kemBUTT11, &TKemBUTT::clicked, this, shell::guarded([this] { KemBmB23Click(); }));

    // Frame of the transport keys.
    m_panel7 = panel(m_kemJMBK1, {309, 65, 275, 31}, true, silver);

    m_kemMedia1 = new TKemMedia(m_kemJMBK1);
    m_kemMedia1->setGeometry(600, 64, 253, 30);
    m_kemMedia1->setVisible(false);
    m_kemMedia1->SetDeviceType(dtVCD);
    m_kemMedia1->SetDisplay(m_display ? static_cast<QWidget *>(m_display->Panel5()) : nullptr);

    // A sound file's lyrics show where its picture would: in the display
    // panel, and in the full-screen window.
    m_lyrics = new shell::LyricsClock(m_kemMedia1, this);
    if (m_display)
        new shell::LyricsView(m_lyrics, m_display->Panel5());
    if (m_fullScreen)
        new shell::LyricsView(m_lyrics, m_fullScreen);
    m_openNotice = std::make_unique<shell::OpenNotice>(
        m_display ? static_cast<QWidget *>(m_display->Panel5()) : nullptr, m_fullScreen);

    // The disc monitor with the values the panel's design stores, applied in
    // their order after its own scan; armed at the end of FormCreate.
    m_kemCDDisk1 = new TKemCDDisk(this);
    m_kemCDDisk1->SetDiskSerial(QStringLiteral("18F9082A"));
    m_kemCDDisk1->SetComponentLen(255);
    m_kemCDDisk1->SetFileSystem(QStringLiteral("FAT"));
    m_kemCDDisk1->SetDriveType(3);
    m_kemCDDisk1->SetDrive('I');
    m_kemCDDisk1->SetDriveFlags(16384);
    m_kemCDDisk1->SetOnSNChanged(shell::guarded([this] { KemCDDisk1SNChanged(); }));

    m_volumeControl1 = new TVolumeControl(this);
    m_volumeControl1->SetWaveTrackBar(m_slider2);

    // Timer1 plays a list on (advance and display); while no list plays, the
    // status timer keeps the display and the slider following a single medium.
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(1000);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(1000);

    m_kemJMBK1->Loaded();
    m_kemJMBK2->Loaded();
}

void TMbFm::FormCreate()
{
    // Qt paints every widget double-buffered; nothing to switch on.
    DoorClosed = true;
    m_kemBUTTT2->setToolTip(QStringLiteral("弹出光驱"));
    ChannelState = 0;
    ArmDiscMonitor();
}

void TMbFm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the program's own shows: un-minimising in full screen must not
    // move the picture into the display panel's size.
    if (!event->spontaneous())
        FormShow();
}

void TMbFm::FormShow()
{
    // Only while the picture is in the display panel: the panel shown over
    // the full-screen picture leaves that where it is.
    if (m_display && m_kemMedia1->Display() == m_display->Panel5())
        m_kemMedia1->SetDisplayRect(
            QRect(0, 0, m_display->Panel5()->width(), m_display->Panel5()->height()));
}

bool TMbFm::FileThere(const QString &fileName)
{
    // An address a play-list file gave is there as far as the player can
    // tell; the device says whether it answers.
    if (mci::looksLikeAddress(fileName))
        return mci::isAllowedAddress(fileName);
    return drives::FileExists(fileName) && !drives::DirectoryExists(fileName);
}

void TMbFm::PlayFile(const QString &fileName)
{
    if (!FileThere(fileName))
        return;
    const QString ext = upperExtension(fileName);
    m_kemMedia1->SetDeviceType(ext == QLatin1String(".DAT") ? dtVCD : dtAutoSelect);
    m_kemMedia1->SetFileName(fileName);
    ForgetSong();
    m_cued.clear(); // the device it was cued in closes
    if (!OpenMedium())
        return;
    m_kemMedia1->Play();
    FollowMedium(fileName);
}

void TMbFm::FollowMedium(const QString &fileName)
{
    if (upperExtension(fileName) != QLatin1String(".MP3"))
        FitVideoToView();
    m_slider3->SetMaxValue(m_kemMedia1->Length());
    StartStatusTimer();
    ShowSong(fileName);
}

void TMbFm::ShowSong(const QString &fileName)
{
    const mediatags::Tags tags = mediatags::Read(fileName);
    lyrics::Lyrics words;
    // A picture is never covered.
    if (!m_kemMedia1->HasVideo()) {
        const QString lrc = lyrics::FindBeside(fileName);
        words = lrc.isEmpty() ? lyrics::FromTags(tags) : lyrics::ReadFile(lrc);
    }
    m_song = shell::NameOf(fileName, tags, words);
    m_songFile = fileName;
    if (m_display)
        m_display->setWindowTitle(shell::WindowTitle(m_song));
    // Before the first line the lyrics show the name everything else shows.
    words.title = m_song.title;
    words.artist = m_song.artist;
    words.album = m_song.album;
    if (!words.isEmpty())
        m_lyrics->Load(fileName, std::move(words));
}

void TMbFm::ForgetSong()
{
    m_lyrics->Clear();
    m_song = {};
    m_songFile.clear();
    if (m_display)
        m_display->setWindowTitle(shell::WindowTitle(m_song));
}

void TMbFm::FitVideoToView()
{
    if (m_n13->isChecked() && m_display)
        m_kemMedia1->SetDisplayRect(
            QRect(0, 0, m_display->Panel5()->width(), m_display->Panel5()->height()));
    if (m_n12->isChecked() && m_fullScreen)
        m_kemMedia1->SetDisplayRect(QRect(0, 0, m_fullScreen->width(), m_fullScreen->height()));
}

void TMbFm::N2Click()
{
    const QString chosen = m_chooseFile ? m_chooseFile() : QString();
    if (chosen.isEmpty() || shell::FilterLossyNames({chosen}).isEmpty())
        return;
    // The road every way in takes: a play-list file typed into the dialog
    // plays as its list of files, an album or disc image as a disc.
    shell::OpenNames(*this, {QFileInfo(chosen).absoluteFilePath()}, shell::Way::Dialog);
}

void TMbFm::N4Click()
{
    if (m_display)
        m_display->close();
}

void TMbFm::KemBUTTT1Click()
{
    N4Click();
}

void TMbFm::KemBmB23Click()
{
    // The menu opens above the key, aligned with its left edge.
    const QPoint origin = m_kemBUTT11->mapToGlobal(m_kemBUTT11->pos());
    m_popupMenu1->popup(origin - QPoint(32, 112));
}

TKemBUTT *TMbFm::KemBUTT(int n) const
{
    TKemBUTT *const keys[] = {nullptr,    m_kemBUTT1, m_kemBUTT2, m_kemBUTT3, m_kemBUTT4,
                              m_kemBUTT5, m_kemBUTT6, m_kemBUTT7, m_kemBUTT8};
    return n >= 1 && n <= 8 ? keys[n] : nullptr;
}

void TMbFm::dragEnterEvent(QDragEnterEvent *event)
{
    if (!shell::LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMbFm::dropEvent(QDropEvent *event)
{
    const QStringList files = shell::LocalFiles(event->mimeData());
    event->acceptProposedAction();
    shell::RunGuarded([&] { shell::OpenNames(*this, files, shell::Way::Drop); });
}

#include "WJLBF.h"

#include "drops.h"
#include "guard.h"
#include "launch.h"
#include "lossyname.h"
#include "opendialog.h"
#include "playlistfiles.h"

#include "controls/kemjmbkf.h"
#include "packs/lbbutton.h"
#include "platform/mci/mediasource.h"
#include "platform/names.h"
#include "platform/windowmanager.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {

// Fixed-height rows with the default text drawing. An entry that is an
// alias of a name that is not UTF-8 shows the name the user gave; the entry
// itself stays the alias, which is what opens.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return QStyledItemDelegate::displayText(names::Shown(value.toString()), locale);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TWJLBFM::kItemHeight};
    }
};

// A list box whose current row is its selected row. Qt's view likes to put a
// focus cursor on row 0 when it gains focus with nothing selected; the control
// panel reads the current row as the play position, so that cursor would look
// like a selection nobody made.
class PlayListBox : public QListWidget
{
public:
    explicit PlayListBox(QWidget *parent) : QListWidget(parent)
    {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!selectionModel()->hasSelection() && currentIndex().isValid())
                DropCursor();
        });
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        const bool hadCurrent = currentIndex().isValid();
        QListWidget::focusInEvent(event);
        if (!hadCurrent && currentIndex().isValid() &&
            !selectionModel()->isSelected(currentIndex()))
            DropCursor();
    }

private:
    void DropCursor() { selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate); }
};

TLbButton *MakeButton(const QString &caption, QWidget *parent, const char *name, QRect geometry)
{
    auto *button = new TLbButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // The spaces that spread "确    定" out are not read.
    if (caption.contains(QLatin1Char(' ')))
        button->setAccessibleName(QString(caption).remove(QLatin1Char(' ')));
    return button;
}

} // namespace

TWJLBFM::TWJLBFM(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("WJLBFM"));
    setWindowTitle(QStringLiteral("文件列表"));
    windowmanager::SetSkipTaskbar(this);
    setFixedSize(kClientWidth, kClientHeight);
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(12);
    setFont(songti);
    setAcceptDrops(true);

    // The frame fills the window and drags it; everything else sits on it.
    m_kemJMBK1 = new TKemJMBK(this);
    m_kemJMBK1->setObjectName(QStringLiteral("KemJMBK1"));
    m_kemJMBK1->setGeometry(0, 0, kClientWidth, kClientHeight);
    m_kemJMBK1->SetKemSZT(true);
    m_kemJMBK1->SetSWSI(6);
    m_kemJMBK1->SetSFYD(true);
    m_kemJMBK1->SetColor(packs::kLightGrey);
    m_kemJMBK1->Loaded();

    // A plain lowered panel; being a panel it keeps presses on the strip from
    // dragging the window, as the frame's children do.
    m_panel1 = new TKemJMBK(m_kemJMBK1);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setGeometry(16, 16, 462, 31);
    m_panel1->SetSWSI(-1);
    m_panel1->SetBevelOuter(TKemJMBK::TBevelCut::bvLowered);
    m_panel1->SetColor(packs::kLightGrey);
    m_panel1->Loaded();

    m_lbButton1 = MakeButton(QStringLiteral("添加文件"), m_panel1, "LbButton1", {6, 4, 75, 23});
    m_lbButton2 = MakeButton(QStringLiteral("删除文件"), m_panel1, "LbButton2", {86, 4, 75, 23});
    m_lbButton3 = MakeButton(QStringLiteral("确    定"), m_panel1, "LbButton3", {301, 4, 75, 23});
    m_lbButton3->SetModalResult(mrOk);
    // Cancel belongs to the window itself and is drawn over the strip.
    m_lbButton4 = MakeButton(QStringLiteral("取    消"), this, "LbButton4", {397, 20, 75, 23});
    m_lbButton4->SetModalResult(mrCancel);
    m_lbButton4->raise();
    // A dialog's Enter would otherwise press whichever button it picks.
    for (TLbButton *b : {m_lbButton1, m_lbButton2, m_lbButton3, m_lbButton4})
        b->setAutoDefault(false);

    // On the window over the frame (which lies at 0, 0): screen readers skip
    // the frame, and Qt's list would name it as its parent.
    m_listBox1 = new PlayListBox(this);
    m_listBox1->setObjectName(QStringLiteral("ListBox1"));
    m_listBox1->setAccessibleName(QStringLiteral("播放列表"));
    m_listBox1->setGeometry(16, 56, 461, 274);
    m_listBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listBox1->setItemDelegate(new FixedRowDelegate(m_listBox1));
    m_listBox1->setUniformItemSizes(true);
    // A two-pixel sunken border leaves 270 pixels: exactly fifteen rows.
    m_listBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_listBox1->setLineWidth(2);
    m_listBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox1->setTextElideMode(Qt::ElideMiddle);

    connect(m_lbButton1, &QAbstractButton::clicked, this, &TWJLBFM::LbButton1Click);
    connect(m_lbButton2, &QAbstractButton::clicked, this, &TWJLBFM::LbButton2Click);
}

int TWJLBFM::ItemIndex() const
{
    const QModelIndexList selected = m_listBox1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TWJLBFM::SetItemIndex(int index)
{
    if (index >= 0 && index < m_listBox1->count()) {
        m_listBox1->setCurrentRow(index);
        return;
    }
    m_listBox1->clearSelection();
    m_listBox1->setCurrentItem(nullptr);
}

void TWJLBFM::AppendFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    for (const QString &file : files) {
        // An address (from a play-list file) stays as it is written.
        auto *item = new QListWidgetItem(
            mci::looksLikeAddress(file) ? file : QFileInfo(file).absoluteFilePath(), m_listBox1);
        item->setData(Qt::AccessibleTextRole, names::Shown(item->text()));
    }
    if (ItemIndex() < 0)
        SetItemIndex(0);
}

void TWJLBFM::SetFileChooser(FileChooser chooser)
{
    m_chooser = std::move(chooser);
}

QStringList TWJLBFM::RunOD()
{
    // Made once and kept, so it remembers its folder from visit to visit.
    if (!m_od) {
        m_od = new shell::OpenDialog(this);
        m_od->setObjectName(QStringLiteral("OD"));
        m_od->setFileMode(QFileDialog::ExistingFiles);
    }
    m_od->exec();
    return m_od->Chosen();
}

void TWJLBFM::LbButton1Click()
{
    const QStringList chosen = shell::FilterLossyNames(m_chooser ? m_chooser(this) : RunOD());
    if (!shell::NamesPlayList(chosen)) {
        AppendFiles(chosen);
        return;
    }
    // A play-list file chosen (or its name typed) adds its entries, as a drop does.
    const auto check = shell::CheckLaunch(chosen);
    AppendFiles(check.files);
    if (!check.problems.isEmpty())
        shell::ShowError(check.problems, QStringLiteral("错误"));
}

void TWJLBFM::LbButton2Click()
{
    // Nothing selected: nothing to delete (an index of -1 must not reach the list).
    const int index = ItemIndex();
    if (index < 0)
        return;
    delete m_listBox1->takeItem(index);
    // Qt moves the selection to a neighbour; the play list wants none.
    SetItemIndex(-1);
}

void TWJLBFM::reject()
{
    done(mrCancel);
}

void TWJLBFM::setVisible(bool visible)
{
    if (visible && !isVisible())
        CentreOnDesktop();
    QDialog::setVisible(visible);
}

void TWJLBFM::CentreOnDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->geometry();
    move(desktop.x() + (desktop.width() - width()) / 2,
         desktop.y() + (desktop.height() - height()) / 2);
}

void TWJLBFM::dragEnterEvent(QDragEnterEvent *event)
{
    if (!shell::LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TWJLBFM::dropEvent(QDropEvent *event)
{
    const shell::Launch check = shell::CheckLaunch(shell::LocalFiles(event->mimeData()));
    if (check.files.isEmpty() && check.problems.isEmpty())
        return;
    event->acceptProposedAction();
    AppendFiles(check.files);
    // The list is open in front of the user: told at once.
    if (!check.problems.isEmpty())
        shell::ShowError(check.problems, QStringLiteral("错误"));
}

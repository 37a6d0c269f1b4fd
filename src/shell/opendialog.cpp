/*
 * Extends the toolkit's file dialog with a second list. It holds the shown folder's regular files
 * whose names are not UTF-8 and match the media patterns, decoded for display but kept as raw
 * bytes. Choosing from it stores aliases in m_foreign and accepts; Chosen returns those aliases,
 * or else the toolkit's selection. Each showing clears the last choice and rescans. done saves the
 * choice's folder as raw bytes in an INI file, so the next dialog opens there.
 */
#include "opendialog.h"

#include "mediafilter.h"
#include "platform/names.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace shell {

namespace {

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // A decoder error marks a name as foreign; the decoded text itself is unused.
    return !utf8.hasError();
}

// The patterns of the media filter ("*.AVI", ...), as expressions.
QList<QRegularExpression> mediaPatterns()
{
    QList<QRegularExpression> out;
    const QString filter = QString::fromUtf8(kMediaFilter);
    // Matched case-insensitively, so, unlike the name filter, one pattern per extension is enough.
    for (const QString &p : filter.section(u'|', 1).split(u';'))
        out << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                  QRegularExpression::CaseInsensitiveOption);
    return out;
}

// Where the open dialogs' folder is kept: the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config).
QString keptFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zantor-player/dialogs.conf");
}

const QString kFolderKey = QStringLiteral("open/folder");

} // namespace

QString OpenDialog::RememberedFolder()
{
    // Kept as its bytes: a folder named in GBK keeps its name.
    const QSettings kept(keptFile(), QSettings::IniFormat);
    const QString folder = QFile::decodeName(kept.value(kFolderKey).toByteArray());
    // A remembered folder that is no longer a directory is dropped, leaving the dialog's default
    // start.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

OpenDialog::OpenDialog(QWidget *parent) : QFileDialog(parent)
{
    const QString remembered = RememberedFolder();
    if (!remembered.isEmpty())
        setDirectory(remembered);
    // The toolkit's own dialog, not the desktop's: the list goes under it.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(MediaNameFilter());
    // Words a user reads: no encoding names.
    m_note = new QLabel(
        QStringLiteral("下列文件的名字是旧系统的中文编码，上面的列表无法显示；双击或按回车打开："),
        this);
    m_note->setObjectName(QStringLiteral("foreignNote"));
    m_note->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("foreignNames"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMaximumHeight(m_list->fontMetrics().height() * 5);
    // The note and the list go below the dialog's own grid, across all its columns. If the layout
    // is not a grid, they are created but not placed.
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(m_note, row, 0, 1, grid->columnCount());
        grid->addWidget(m_list, row + 1, 0, 1, grid->columnCount());
    }
    // Every folder the user enters is scanned again.
    connect(this, &QFileDialog::directoryEntered, this, &OpenDialog::listForeignNames);
    connect(m_list, &QListWidget::itemActivated, this, [this] { chooseForeign(); });
    listForeignNames(directory().absolutePath());
}

void OpenDialog::listForeignNames(const QString &folder)
{
    m_list->clear();
    const QByteArray path = QFile::encodeName(folder);
    QList<QByteArray> found;
    if (DIR *dir = ::opendir(path.constData())) {
        // Built once, on first use, from the constant filter.
        static const QList<QRegularExpression> patterns = mediaPatterns();
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            // UTF-8 names, "." and ".." among them, are left to the toolkit's list.
            if (isUtf8(name))
                continue;
            const QByteArray full = (path.endsWith('/') ? path : path + '/') + name;
            struct stat st;
            // stat follows links, so a link to a regular file counts. Folders and entries that
            // cannot be read are skipped.
            if (::stat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            const QString shown = textcodec::DecodeName(name);
            if (std::any_of(patterns.cbegin(), patterns.cend(),
                            [&](const QRegularExpression &p) { return p.match(shown).hasMatch(); }))
                found << full;
        }
        ::closedir(dir);
    }
    // Sorted by raw bytes, not by decoded text.
    std::sort(found.begin(), found.end());
    for (const QByteArray &full : found) {
        auto *item =
            new QListWidgetItem(textcodec::DecodeName(full.mid(full.lastIndexOf('/') + 1)), m_list);
        // The raw full path is what chooseForeign opens, never the decoded text.
        item->setData(Qt::UserRole, full);
    }
    m_note->setVisible(!found.isEmpty());
    m_list->setVisible(!found.isEmpty());
}

void OpenDialog::chooseForeign()
{
    m_foreign.clear();
    QList<QListWidgetItem *> items = m_list->selectedItems();
    // An activated item counts even when nothing is selected.
    if (items.isEmpty() && m_list->currentItem())
        items << m_list->currentItem();
    // In single-file modes only the current item counts, even when several are selected.
    if (fileMode() != QFileDialog::ExistingFiles && items.size() > 1)
        items = {m_list->currentItem()};
    for (const QListWidgetItem *item : items)
        m_foreign << names::FromBytes(item->data(Qt::UserRole).toByteArray());
    if (!m_foreign.isEmpty())
        QDialog::accept();
}

void OpenDialog::showEvent(QShowEvent *event)
{
    // Each showing is a new choice, of the folder as it is now.
    m_foreign.clear();
    // Reset so that Chosen gives nothing left over from an earlier showing.
    setResult(QDialog::Rejected);
    listForeignNames(directory().absolutePath());
    QFileDialog::showEvent(event);
}

void OpenDialog::done(int result)
{
    QFileDialog::done(result);
    const QStringList chosen = Chosen();
    if (chosen.isEmpty())
        return;
    // A name from the list under the toolkit's is an alias elsewhere: the
    // folder shown is where it lies.
    const QString folder =
        m_foreign.isEmpty() ? QFileInfo(chosen.first()).absolutePath() : directory().absolutePath();
    QSettings kept(keptFile(), QSettings::IniFormat);
    kept.setValue(kFolderKey, QFile::encodeName(folder));
}

QStringList OpenDialog::Chosen() const
{
    if (result() != QDialog::Accepted)
        return {};
    return m_foreign.isEmpty() ? selectedFiles() : m_foreign;
}

QString ChooseMediaFile(QWidget *parent)
{
    OpenDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.exec();
    const QStringList chosen = dialog.Chosen();
    // Only the first name chosen; empty on cancel.
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace shell

/*
 * Splits the names into lost ones (decoded with losses and absent on disk under that spelling) and
 * kept ones, reports every lost one in one message, and returns only the kept.
 */
#include "lossyname.h"

#include "guard.h"
#include "platform/names.h"

#include <QFileInfo>

namespace shell {

QStringList FilterLossyNames(const QStringList &files)
{
    QStringList kept, lossy;
    for (const QString &f : files)
        (names::IsLossy(f) && !QFileInfo::exists(f) ? lossy : kept) << f;
    // No message at all when nothing was lost.
    if (!lossy.isEmpty())
        ShowError(QStringLiteral("下列文件的名字不是 UTF-8 编码（例如旧系统的 GBK 文件名），"
                                 "无法从文件对话框打开：\n%1\n"
                                 "请从命令行打开或拖放到播放器上，或将文件改名后再试。")
                      .arg(lossy.join(u'\n')),
                  QStringLiteral("错误"));
    return kept;
}

} // namespace shell

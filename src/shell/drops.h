// Files dragged onto a window: the local files among the dropped addresses.
#pragma once

#include <QStringList>

class QMimeData;

namespace shell {
QStringList LocalFiles(const QMimeData *data);
}

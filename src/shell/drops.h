// Files dragged onto a window, or named by address from outside: the local
// files among the addresses, with their names' bytes kept.
#pragma once

#include <QString>
#include <QStringList>

class QMimeData;
class QUrl;

namespace shell {
QStringList LocalFiles(const QMimeData *data);
// The path a file address names (empty for other addresses). A name that is
// not UTF-8 arrives percent-encoded; its bytes are kept, not decoded lossily.
QString LocalFileOf(const QUrl &url);
}

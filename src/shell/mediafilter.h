// The media files the open dialogs offer, for the control panel and the
// play-list window alike.
#pragma once

#include <QString>

namespace shell {

// "Description|*.A;*.B" as the windows' design writes it.
inline constexpr char kMediaFilter[] =
    "媒体文件|*.AVI;*.DAT;*.ASF;*.MP3;*.VOB;*.MPEG;*.MPG;*.WMV;*.ASX";

// A filter of that form as a Qt name filter. File names on Linux are
// case-sensitive, so each upper-case pattern is offered in lower case too.
QString QtNameFilter(const QString &filter);

// kMediaFilter as a Qt name filter.
QString MediaNameFilter();

} // namespace shell

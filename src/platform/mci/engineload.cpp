// Entries handed to the engine's play list. loadfile is sent in its
// command-node form, its arguments by name: engines from 0.38 on take an
// index where older ones take the options, and read a positional third
// argument as that index, while both read the named form alike.
#include "enginedevice.h"

#include "enginelibrary.h"
#include "enginenames.h"
#include "mediasource.h"
#include "subtitles.h"

#include <QFileInfo>

#include <vector>

namespace mci {

namespace {

mpv_node stringNode(const char *text)
{
    mpv_node node;
    node.format = MPV_FORMAT_STRING;
    node.u.string = const_cast<char *>(text);
    return node;
}

} // namespace

QList<QByteArray> EngineDevice::subtitleFiles(const QString &entry)
{
    QList<QByteArray> files;
    if (looksLikeAddress(entry) || !QFileInfo(entry).isFile())
        return files;
    for (const QString &file : subtitlesForEngine(entry))
        files << file.toUtf8();
    return files;
}

bool EngineDevice::appendEntry(const QString &entry)
{
    const QByteArray url = entry.toUtf8();
    // Each subtitle file is one "sub-files-append" option of the entry; a
    // value given as a node needs no quoting, whatever its path holds.
    const QList<QByteArray> subtitles = subtitleFiles(entry);
    std::vector<mpv_node> values;
    std::vector<char *> keys;
    for (const QByteArray &file : subtitles) {
        values.push_back(stringNode(file.constData()));
        keys.push_back(const_cast<char *>(engine::kSubFilesAppend));
    }
    mpv_node_list optionList{int(values.size()), values.data(), keys.data()};
    mpv_node options;
    options.format = MPV_FORMAT_NODE_MAP;
    options.u.list = &optionList;

    mpv_node args[] = {stringNode(engine::kCmdLoadfile), stringNode(url.constData()),
                       stringNode(engine::kLoadAppend), options};
    char *names[] = {const_cast<char *>(engine::kArgName), const_cast<char *>(engine::kArgUrl),
                     const_cast<char *>(engine::kArgFlags),
                     const_cast<char *>(engine::kArgOptions)};
    mpv_node_list argList{values.empty() ? 3 : 4, args, names};
    mpv_node command;
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &argList;
    return m_lib->command_node(m_mpv, &command, nullptr) >= 0;
}

} // namespace mci

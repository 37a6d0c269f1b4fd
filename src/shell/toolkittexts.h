// The toolkit's own texts (the buttons of message boxes, the labels and
// buttons of the file dialogs) in Chinese, as the rest of the interface.
#pragma once

class QTranslator;

namespace shell {

// Installs the toolkit's Chinese translation, whatever the user's locale: the
// whole interface is Chinese. Returns the installed translator (the
// application owns it; deleting it takes the texts back), or null when the
// translation is not installed on this machine.
QTranslator *InstallToolkitChinese();

} // namespace shell

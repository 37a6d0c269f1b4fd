// The open dialogs. The toolkit's file dialog lists only names that are UTF-8
// (its folder reader skips every other name), so a file named in GBK by an
// older system would not show at all. Under its list this dialog lists those
// names of the folder shown, read as GB18030; choosing one opens the file
// through the alias a command line gives it (names::FromBytes).
//
// Every open dialog starts in the folder of the last file chosen in one, kept
// in the user's configuration folder so that it holds from run to run.
#pragma once

#include <QFileDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace shell {

class OpenDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit OpenDialog(QWidget *parent);

    // The files chosen: the toolkit's choice, or the names chosen from the
    // list of names it cannot show, as aliases.
    QStringList Chosen() const;

    // The list of names the toolkit cannot show (hidden when there is none).
    QListWidget *ForeignList() const { return m_list; }

    // The folder the last choice was made in; empty when none is kept or it
    // is gone.
    static QString RememberedFolder();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void listForeignNames(const QString &folder);
    void chooseForeign();

    QLabel *m_note = nullptr;
    QListWidget *m_list = nullptr;
    QStringList m_foreign;
};

// One media file chosen in an open dialog on parent; empty when none.
QString ChooseMediaFile(QWidget *parent);

} // namespace shell

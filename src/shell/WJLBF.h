// The play-list window: a borderless modal editor of the list of media files
// that the control panel plays in order. Its list box is the play list's only
// store; the window is shown and hidden, never rebuilt, so the list persists.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

namespace shell {
class OpenDialog;
}
class QListWidget;
class TKemJMBK;
class TLbButton;

class TWJLBFM : public QDialog
{
    Q_OBJECT
public:
    // Returns the chosen files in the order the dialog reports them; an
    // empty list means the user cancelled.
    using FileChooser = std::function<QStringList(QWidget *parent)>;

    explicit TWJLBFM(QWidget *parent = nullptr);

    static constexpr int kClientWidth = 493;
    static constexpr int kClientHeight = 350;
    static constexpr int kItemHeight = 18;

    // The play list. The selected index is currentRow(): the window keeps the
    // current row and the selection the same thing (-1: nothing selected).
    QListWidget *ListBox1() const { return m_listBox1; }
    int ItemIndex() const;
    // Out of range selects nothing.
    void SetItemIndex(int index);

    // Appends full paths (relative names resolve against the current
    // directory; addresses stay as they are) and selects entry 0 when nothing
    // was selected. An empty list changes nothing.
    void AppendFiles(const QStringList &files);

    // Replaces the add-files dialog (tests use it so no real dialog opens);
    // an empty chooser brings the real dialog back.
    void SetFileChooser(FileChooser chooser);

    void LbButton1Click();
    void LbButton2Click();

    // Closing the window any other way (Escape, the window manager) counts as
    // cancel.
    void reject() override;

public slots:
    void setVisible(bool visible) override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CentreOnDesktop();
    QStringList RunOD();

    TKemJMBK *m_kemJMBK1 = nullptr;
    TKemJMBK *m_panel1 = nullptr;
    TLbButton *m_lbButton1 = nullptr;
    TLbButton *m_lbButton2 = nullptr;
    TLbButton *m_lbButton3 = nullptr;
    TLbButton *m_lbButton4 = nullptr;
    QListWidget *m_listBox1 = nullptr;
    shell::OpenDialog *m_od = nullptr;
    FileChooser m_chooser;
};
